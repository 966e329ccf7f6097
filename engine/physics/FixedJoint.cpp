/*
 * Registers a joint with the physics world and forwards changes to it; the constraint itself is
 * made later, when the world syncs both bodies.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Copies the connection but not the registration, so the copy gets its own slot when enabled.
FixedJoint::FixedJoint(const FixedJoint& other) : Behaviour(other), connectedBody_(other.connectedBody_) {}

FixedJoint::~FixedJoint() {
  if (physics_ != nullptr) physics_->removeJoint(*this);
}

void FixedJoint::reflect(FieldVisitor& visitor) {
  visitor.field("connectedBody", connectedBody_, "Rigidbody");
}

void FixedJoint::onEnable() {
  if (PhysicsWorld* physics = world() != nullptr ? PhysicsWorld::of(*world()) : nullptr)
    physics->addJoint(*this);
}

void FixedJoint::onDisable() {
  if (physics_ != nullptr) physics_->removeJoint(*this);
}

Rigidbody* FixedJoint::connectedBody() const {
  return connectedBody_.get();
}

void FixedJoint::setConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  // An unregistered joint needs no notice: addJoint marks it for a look anyway.
  if (physics_ != nullptr) physics_->jointChanged(*this);
}

bool FixedJoint::isHolding() const {
  return physics_ != nullptr && physics_->isHolding(*this);
}

}  // namespace engine
