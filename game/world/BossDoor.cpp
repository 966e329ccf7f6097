/*
 * Plays the opening of a gate as a chain in which each stage starts the next: the padlock turns,
 * the wings swing, the gate leaves its step. With all parts present that takes 1 s of turning, a
 * 0.5 s pause and 1 s of swinging, so the gate leaves about 2.5 s after Unlock. When the tween
 * system or a needed part is absent, the stage is skipped and the chain still reaches LeaveStep.
 */
#include "game/world/BossDoor.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"

namespace Quorvex {

namespace {

constexpr glm::vec3 kLockDropPoint{5.0f, -2.0f, -5.0f};

void playEffect(std::string_view effect) {
  if (Plumory::QXManager* services = QXBehaviour::qxManager()) {
    if (Plumory::SoundManager* sound = services->soundManager())
      sound->PlayEffect(effect, 1.0f, 1.0f, "", 0.03f);
  }
}

}  // namespace

void BossDoor::reflect(engine::FieldVisitor& visitor) {
  visitor.field("lockModel", lockModel, "GameObject");
  visitor.field("doorLeft", doorLeft, "GameObject");
  visitor.field("doorRight", doorRight, "GameObject");
}

void BossDoor::Unlock() {
  // The flag is never cleared, so a gate unlocks once and repeated calls do not restart the chain.
  if (_unlocking) return;
  _unlocking = true;
  engine::Trace::event("boss_gate_unlock").str("name", name());
  playEffect(Plumory::SoundNames::GATES_UNLOCK);
  auto* tweens = world()->findSystem<engine::TweenManager>();
  engine::GameObject* lock = lockModel.get();
  if (tweens == nullptr || lock == nullptr) {
    SwingOpen();
    return;
  }
  // The callbacks hold a Ref and test it at each stage, because the gate may be destroyed during
  // the turn or the pause.
  tweens->rotateBy(lock->transform(), {0.0f, 180.0f, 0.0f}, 1.0f)
      .ease(engine::Ease::Linear)
      .onComplete([self = engine::Ref<BossDoor>(this)] {
        if (BossDoor* door = self.get())
          door->InvokeCallback(0.5f, [self] {
            if (BossDoor* d = self.get()) d->SwingOpen();
          });
      });
}

void BossDoor::SwingOpen() {
  engine::Trace::event("boss_gate_open").str("name", name());
  playEffect(Plumory::SoundNames::GATES_SQUEAK);
  auto* tweens = world()->findSystem<engine::TweenManager>();
  // Without both wings there is no swing whose completion could call LeaveStep, so it is called
  // here.
  if (tweens == nullptr || !doorLeft || !doorRight) {
    LeaveStep();
    return;
  }
  // The padlock is optional at this point; the wings open without it.
  if (engine::GameObject* lock = lockModel.get()) tweens->jump(lock->transform(), kLockDropPoint, 3.0f, 0.5f);
  tweens->rotateBy(doorRight->transform(), {0.0f, 90.0f, 0.0f}, 1.0f).ease(engine::Ease::OutBounce);
  // Both wings turn for the same 1 s, so the completion hangs on the left one alone and LeaveStep
  // runs once.
  tweens->rotateBy(doorLeft->transform(), {0.0f, -90.0f, 0.0f}, 1.0f)
      .ease(engine::Ease::OutBounce)
      .onComplete([self = engine::Ref<BossDoor>(this)] {
        if (BossDoor* door = self.get()) door->LeaveStep();
      });
}

void BossDoor::LeaveStep() {
  Game* game = QXBehaviour::game();
  // Reparenting takes the gate out of the step at once, while its object remains for another 5 s.
  transform().setParent(game != nullptr ? game->trash.get() : nullptr);
  engine::Trace::event("boss_gate_removed").str("name", name());
  world()->destroy(gameObject(), 5.0f);
}

}  // namespace Quorvex
