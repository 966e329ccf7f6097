/*
 * Runs a sword's life as a chain of callbacks: shake, drop, wait, shrink, destroy. Each stage
 * starts the next, and without a tween manager the animated stages are skipped, not waited for.
 * Collisions are handled apart from this chain by StickOnImpact, with _joint kept here between
 * hits.
 */
#include "game/skills/Sword.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/skills/StickOnImpact.h"

namespace Quorvex {

engine::FixedJoint* Sword::joint() const {
  return _joint.get();
}

void Sword::start() {
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr) return Drop();
  const engine::ShakeOptions shake{.vibrato = SHAKE_VIBRATO, .randomness = SHAKE_RANDOMNESS, .fadeOut = true};
  tweens->shakeRotation(transform(), glm::vec3(SHAKE_STRENGTH), SHAKE_TIME, shake).onComplete([this] {
    Drop();
  });
}

void Sword::Drop() {
  if (auto* body = gameObject().getComponent<engine::Rigidbody>()) {
    body->setUseGravity(true);
    body->addForce({0.0f, -DROP_SPEED, 0.0f}, engine::ForceMode::VelocityChange);
  }
  // The countdown starts at the drop, not at impact, so a sword still falling after 5 seconds
  // shrinks too.
  InvokeCallback(SHRINK_DELAY, [this] { Shrink(); });
}

void Sword::Shrink() {
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr) return world()->destroy(gameObject());
  tweens->scaleTo(transform(), SHRINK_SCALE, SHRINK_TIME).onComplete([this] {
    world()->destroy(gameObject());
  });
}

void Sword::onCollisionEnter(const engine::Collision& collision) {
  StickOnImpact::Hit(gameObject(), _joint, collision, "PlaySwordImpact");
}

void Sword::OnDestroyNotQuitting() {
  engine::Trace::event("skill_object_destroyed").str("name", name());
  // The tween callbacks capture this sword by raw pointer, so tweens on its transform must not
  // outlive it.
  if (auto* tweens = world()->findSystem<engine::TweenManager>()) tweens->kill(transform());
}

}  // namespace Quorvex
