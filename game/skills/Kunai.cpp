#include "game/skills/Kunai.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/skills/SkillCues.h"

namespace Quorvex {

engine::FixedJoint* Kunai::joint() const {
  return _joint.get();
}

void Kunai::onCollisionEnter(const engine::Collision& collision) {
  if (collision.rigidbody != nullptr) {
    // Held by one body at a time: a kunai already stuck does not glue a second one to the first.
    if (_joint) return;
    auto& joint = gameObject().addComponent<engine::FixedJoint>();
    joint.setConnectedBody(collision.rigidbody);
    _joint = &joint;
    return;
  }
  SkillCues::Play("PlayKunaiImpact");
  if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setIsKinematic(true);
}

void Kunai::update() {
  engine::FixedJoint* joint = _joint.get();
  if (joint == nullptr || joint->connectedBody() != nullptr) return;
  world()->destroy(*joint);
  _joint.reset();
}

void Kunai::OnDestroyNotQuitting() {
  engine::Trace::event("skill_object_destroyed").str("name", name());
}

}  // namespace Quorvex
