/*
 * Shrinks the bubble at start, tweens it back to its configured size and offsets gravity on each
 * fixed step.
 */
#include "game/skills/Bubble.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"

namespace Quorvex {

void Bubble::awake() {
  QXBehaviour::awake();
  _rigidbody = gameObject().getComponent<engine::Rigidbody>();
  // Must be read before start() overwrites the scale, as it is the size the bubble grows back to.
  _initialScale = transform().localScale();
}

void Bubble::start() {
  transform().setLocalScale(glm::vec3(random().range(MIN_START_SCALE, MAX_START_SCALE)));
  const float grow = random().range(MIN_GROW_TIME, MAX_GROW_TIME);
  // Without a tween manager the bubble stays at its small starting scale.
  if (auto* tweens = world()->findSystem<engine::TweenManager>())
    tweens->scaleTo(transform(), _initialScale, grow);
}

void Bubble::fixedUpdate() {
  engine::Rigidbody* body = _rigidbody.get();
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::of(*world());
  if (body == nullptr || physics == nullptr) return;
  body->addForce(-physics->gravity());
}

}  // namespace Quorvex
