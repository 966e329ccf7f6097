/*
 * Runs a throwing cycle split between the frame update and operations registered by name. update
 * waits out the delay and calls Throw, which only disarms and triggers the animation;
 * LaunchToThrow makes the bomb and schedules PrepareToThrow, which arms again and restarts the
 * count to fireRate. _canThrow and _frTimer carry the cycle between these calls. The bomb itself
 * goes through fly and then land, where it explodes and may lose the player the level.
 */
#include "game/enemies/Bomber.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/VariantCheck.h"
#include "game/player/Player.h"
#include "game/world/TNT.h"

namespace Quorvex {

std::vector<engine::ContentError> Bomber::Check(const engine::Template& made, const std::string& file) {
  const auto isBomber = [](const engine::Component& c) { return dynamic_cast<const Bomber*>(&c) != nullptr; };
  std::vector<engine::ContentError> faults = VariantCheck::WithoutEnemy(made, file, isBomber, NO_ENEMY);
  // The pointer is extended to the field that names the bomb, so the fault leads to the reference
  // to change and not just to the component.
  VariantCheck::ForEach(made, file, isBomber, [&](const engine::Component& c, const std::string& path) {
    if (!static_cast<const Bomber&>(c).bombHasBox())
      faults.push_back({file, path + "/fields/_pfToInstant", NO_BOX, 0, 0});
  });
  return faults;
}

void Bomber::reflect(engine::FieldVisitor& visitor) {
  visitor.field("travelTime", travelTime);
  visitor.field("delay", delay);
  visitor.field("fireRate", fireRate);
  visitor.field("_pfToThrow", _pfToThrow, "GameObject");
  visitor.assetField("_pfToInstant", _pfToInstant, engine::AssetKind::Template);
  visitor.field("_tntPos", _tntPos, "Transform");
}

const engine::OperationTable& Bomber::operations() const {
  // Built once on first use, on top of the base class's table, so the inherited operations remain
  // available.
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Bomber>(QXBehaviour::operations())
          .add("Throw", &Bomber::Throw)
          .add("LaunchToThrow", &Bomber::LaunchToThrow)
          .add("PrepareToThrow", &Bomber::PrepareToThrow)
          .build();
  return table;
}

void Bomber::awake() {
  QXBehaviour::awake();
  _enemy = gameObject().getComponent<Enemy>();
  _animator = gameObject().getComponent<engine::Animator>();
  if (_enemy.get() == nullptr) {
    engine::Log::error("[BOMBER] " + name() + ": " + NO_ENEMY);
    engine::Trace::event("content_error").str("object", name()).str("what", NO_ENEMY);
  }
  // Loaded at creation so that LaunchToThrow finds the template ready on the reference; it does
  // not load one itself.
  if (!_pfToInstant.empty()) engine::Resources::instance().loadTemplate(_pfToInstant);
  if (!bombHasBox()) {
    engine::Log::error("[BOMBER] " + name() + ": " + NO_BOX + " (" + _pfToInstant.name + ")");
    engine::Trace::event("content_error")
        .str("object", name())
        .str("template", _pfToInstant.name)
        .str("what", NO_BOX);
  }
}

bool Bomber::bombHasBox() const {
  // Loads through a copy, which leaves the component's own reference untouched in this const
  // method. A template that cannot be loaded counts as having a box, so that the missing box is
  // reported only for a bomb that was really looked at.
  engine::AssetRef bomb = _pfToInstant;
  const std::shared_ptr<const engine::Template> made = engine::Resources::instance().loadTemplate(bomb);
  return made == nullptr || made->root().getComponent<engine::BoxCollider>() != nullptr;
}

void Bomber::start() {
  // Scaled to nothing, the bomb in the hand starts out unseen.
  if (engine::GameObject* inHand = _pfToThrow.get()) inHand->transform().setLocalScale(glm::vec3(0.0f));
}

bool Bomber::alive() const {
  const Enemy* enemy = _enemy.get();
  return enemy != nullptr && enemy->isAlive;
}

bool Bomber::fighting() const {
  const Game* g = game();
  const Enemy* enemy = _enemy.get();
  return g != nullptr && enemy != nullptr && g->state() == Game::States::Playing && enemy->isActive;
}

void Bomber::update() {
  if (!fighting()) return;
  const float dt = world()->time().deltaTime();
  // The delay runs down only while fighting, and the frame that finishes it still returns, so the
  // first throw comes on the next fighting frame.
  if (delay > 0.0f) {
    delay -= dt;
    return;
  }
  if (!_start) {
    _start = true;
    _canThrow = true;
    // Starting with a full timer makes the first throw immediate; with a fireRate of 3, only the
    // later ones wait 3 seconds after rearming.
    _frTimer = fireRate;
  }
  if (!_canThrow) {
    _frTimer += dt;
    return;
  }
  if (_frTimer >= fireRate) {
    Throw();
  } else {
    _frTimer += dt;
  }
}

void Bomber::Throw() {
  // Disarmed before the trigger, so that update does not throw again on each following frame while
  // the animation plays.
  _canThrow = false;
  engine::Trace::event("bomber_throw").str("name", name());
  if (engine::Animator* animator = _animator.get()) animator->setTrigger("Throw");
}

void Bomber::PrepareToThrow() {
  _canThrow = true;
  _frTimer = 0.0f;
}

void Bomber::LaunchToThrow() {
  const engine::Template* bombTemplate = _pfToInstant.get<engine::Template>().get();
  const engine::Transform* spawn = _tntPos.get();
  engine::Trace::event("bomber_release")
      .str("name", name())
      .flag("bomb", bombTemplate != nullptr && spawn != nullptr);
  if (bombTemplate != nullptr && spawn != nullptr) {
    const Game* g = game();
    engine::GameObject& bomb = world()->instantiate(*bombTemplate, spawn->position(), spawn->rotation(),
                                                    g != nullptr ? g->trash.get() : nullptr);
    // The bomb follows the thrower's size: a spawn scale of 1 on a thrower scaled 1.5 in height
    // gives 1.5.
    bomb.transform().setLocalScale(spawn->localScale() * transform().localScale().y);
    fly(bomb);
  }
  // Scheduled even when no bomb could be made, so the cycle goes on.
  InvokeCallback(REARM_DELAY, [this] { PrepareToThrow(); });
}

void Bomber::fly(engine::GameObject& bomb) {
  if (auto* body = bomb.getComponent<engine::Rigidbody>()) body->setIsKinematic(false);
  engine::TweenManager* t = world()->findSystem<engine::TweenManager>();
  auto* box = bomb.getComponent<engine::BoxCollider>();
  if (box != nullptr) {
    box->setIsTrigger(false);
    if (t != nullptr)
      t->vec3To(
          box, [box] { return box->size(); }, [box](const glm::vec3& size) { box->setSize(size); },
          BOMB_BOX_SIZE, travelTime);
  }
  const Player* p = player();
  if (t == nullptr || p == nullptr) return;
  // The aim is fixed at release, so a player who moves during the flight is not followed.
  const glm::vec3 target = p->transform().position() + TARGET_OFFSET;
  // The flight can outlast both the bomb and its thrower, so the callback holds references that
  // read null once their object is destroyed.
  engine::Ref<engine::GameObject> flying = &bomb;
  engine::Ref<Bomber> self = this;
  t->jump(bomb.transform(), target, ARC_HEIGHT, travelTime)
      .ease(engine::Ease::Linear)
      .onComplete([flying, self] {
        if (engine::GameObject* landed = flying.get()) land(*landed, self.get());
      });
}

void Bomber::land(engine::GameObject& bomb, const Bomber* thrower) {
  TNT* tnt = bomb.getComponent<TNT>();
  // A bomb that has already gone off in flight must not explode a second time or lose the level.
  const bool live = tnt != nullptr && !tnt->boom();
  // Read before Explode, so that nothing the blast does to the thrower changes the answer. A bomb
  // whose thrower died during the flight still explodes but does not call Lose.
  const bool killer = thrower != nullptr && thrower->alive();
  engine::Trace::event("bomber_bomb_landed")
      .str("bomb", bomb.name())
      .flag("live", live)
      .flag("alive", killer);
  if (!live) return;
  tnt->Explode();
  if (!killer) return;
  if (Player* p = player()) p->Lose();
}

}  // namespace Quorvex
