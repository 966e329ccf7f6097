/*
 * Lets StickOnImpact handle a collision with `_joint` as the shared state, then checks that joint
 * every frame and drops it once its connected body is gone.
 */
#include "game/skills/Kunai.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/FixedJoint.h"
#include "game/skills/StickOnImpact.h"

namespace Quorvex {

engine::FixedJoint* Kunai::joint() const {
  return _joint.get();
}

void Kunai::onCollisionEnter(const engine::Collision& collision) {
  StickOnImpact::Hit(gameObject(), _joint, collision, "PlayKunaiImpact");
}

void Kunai::update() {
  engine::FixedJoint* joint = _joint.get();
  if (joint == nullptr || joint->connectedBody() != nullptr) return;
  world()->destroy(*joint);
  // Emptied so that later updates return early instead of destroying the joint again.
  _joint.reset();
}

void Kunai::OnDestroyNotQuitting() {
  engine::Trace::event("skill_object_destroyed").str("name", name());
}

}  // namespace Quorvex
