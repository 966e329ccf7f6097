/*
 * Runs one stage of a map from the jump onto it to its clearing. PlayStep sends the player to
 * `startPos` and has Land called when the move ends; Land plays the landing sound and wakes the
 * enemies. From then on update watches the child count, and when one child is left on the map's
 * current step it calls NextStep on the map.
 */
#include "game/world/Step.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/world/Map.h"

namespace Quorvex {

void Step::reflect(engine::FieldVisitor& visitor) {
  visitor.field("startPos", startPos, "Transform");
  visitor.field("jumpDuration", jumpDuration);
  visitor.field("jumpPower", jumpPower);
}

void Step::awake() {
  QXBehaviour::awake();
  _enemies.reserve(transform().childCount());
}

void Step::update() {
  // The cheap child count comes first, so the parent Map is looked up only when a single child is
  // left.
  if (_stepEnd || transform().childCount() != 1) return;
  Map* map = gameObject().getComponentInParent<Map>();
  // The step's place among its siblings is its number in the map: the third sibling has index 2
  // and clears only while actualStep is 2.
  if (map == nullptr || map->actualStep() != static_cast<int>(transform().siblingIndex())) return;
  // Set before NextStep so that a step advances the map once, however many frames follow.
  _stepEnd = true;
  engine::Trace::event("step_cleared").str("name", name()).integer("index", map->actualStep());
  map->NextStep();
}

std::vector<Enemy*> Step::GetEnemies() const {
  std::vector<Enemy*> enemies;
  GetEnemies(enemies);
  return enemies;
}

void Step::GetEnemies(std::vector<Enemy*>& out) const {
  out.clear();
  gameObject().getComponentsInChildren<Enemy>(out);
}

void Step::ActivateEnemies() {
  GetEnemies(_enemies);
  for (Enemy* enemy : _enemies) {
    if (enemy->isActive) continue;
    // The callback runs later, when the enemy may be gone, so it holds a Ref and checks it again.
    InvokeCallback(0.0f, [target = engine::Ref<Enemy>(enemy)] {
      if (Enemy* e = target.get()) e->ActivateEnemy();
    });
  }
}

void Step::PlayStep() {
  Player* ninja = player();
  if (ninja == nullptr || !startPos) return;
  engine::Trace::event("step_jump").str("name", name()).num("duration", jumpDuration);
  ninja->SetControl(false, jumpDuration);
  if (SoundCharacter* cues = ninja->soundCharacter.get()) cues->PlayJumpSound();
  engine::Transform& character = ninja->transform();
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  // Without a tween system the player is placed at once and Land runs inside this call.
  if (tweens == nullptr) {
    character.setPositionAndRotation(startPos->position(), startPos->localRotation());
    Land();
  } else {
    tweens->jump(character, startPos->position(), jumpPower, jumpDuration);
    // The turn lasts as long as the jump, so its completion serves as the landing.
    tweens->rotateTo(character, startPos->localRotation(), jumpDuration)
        .onComplete([self = engine::Ref<Step>(this)] {
          if (Step* step = self.get()) step->Land();
        });
  }
  ninja->RefreshMonkeys();
}

void Step::Land() {
  engine::Trace::event("step_landed").str("name", name());
  const Player* ninja = player();
  if (SoundCharacter* cues = ninja != nullptr ? ninja->soundCharacter.get() : nullptr)
    cues->PlayLandingSound();
  ActivateEnemies();
}

}  // namespace Quorvex
