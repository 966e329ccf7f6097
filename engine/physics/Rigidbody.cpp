/*
 * Keeps the body's settings in the component and forwards motion to PhysicsWorld through physics_,
 * which is null while the body is out of the simulation. Setters store first and notify second, so
 * a setting changed while out is kept. Forces, velocities and moves have nowhere to be stored
 * here, so they are dropped while out. This code only reads physics_ and kept_; PhysicsWorld, a
 * friend, can set them.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Copies settings only. physics_, kept_ and slot_ take their defaults, so the copy never claims
// the original's body and destroying it does not release that body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_) {}

Rigidbody::~Rigidbody() {
  // A disabled body can still be held by the simulation, hence the fallback to kept_. With both
  // null there is nothing to release.
  if (PhysicsWorld* physics = physics_ != nullptr ? physics_ : kept_) physics->releaseBody(*this);
}

void Rigidbody::reflect(FieldVisitor& visitor) {
  visitor.field("mass", mass_);
  visitor.field("drag", drag_);
  visitor.field("angularDrag", angularDrag_);
  visitor.field("useGravity", useGravity_);
  visitor.field("isKinematic", isKinematic_);
  int constraints = static_cast<int>(constraints_);
  visitor.field("constraints", constraints);
  // The mask drops bits outside the six axis flags: 71 (64 + 7) becomes 7, FreezePosition.
  constraints_ =
      static_cast<RigidbodyConstraints>(constraints & static_cast<int>(RigidbodyConstraints::FreezeAll));
}

void Rigidbody::onEnable() {
  if (PhysicsWorld* physics = world() != nullptr ? PhysicsWorld::of(*world()) : nullptr)
    physics->addBody(*this);
}

void Rigidbody::onDisable() {
  if (physics_ != nullptr) physics_->removeBody(*this);
}

void Rigidbody::setMass(float mass) {
  // The floor keeps the mass above zero, so setMass(0) stores 0.0001.
  mass_ = std::max(mass, 1e-4f);
  if (physics_ != nullptr) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setDrag(float drag) {
  // With drag at 0 or more, the per-step divisor 1 + drag * step stays at least 1, so drag cannot
  // speed the body up.
  drag_ = std::max(drag, 0.0f);
  if (physics_ != nullptr) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (physics_ != nullptr) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  if (physics_ != nullptr) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (physics_ != nullptr) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  if (physics_ != nullptr) physics_->bodySettingsChanged(*this);
}

glm::vec3 Rigidbody::velocity() const {
  return physics_ != nullptr ? physics_->velocityOf(*this) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
  if (physics_ != nullptr) physics_->setVelocityOf(*this, velocity);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return physics_ != nullptr ? physics_->angularVelocityOf(*this) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
  if (physics_ != nullptr) physics_->setAngularVelocityOf(*this, velocity);
}

glm::vec3 Rigidbody::position() const {
  return physics_ != nullptr ? physics_->positionOf(*this) : transform().position();
}

glm::quat Rigidbody::rotation() const {
  return physics_ != nullptr ? physics_->rotationOf(*this) : transform().rotation();
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  if (physics_ != nullptr) physics_->applyForce(*this, force, mode);
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
  // addForce takes world axes, so the vector is turned first: for a body yawed 90 degrees about y,
  // local +z becomes world +x.
  addForce(rotation() * force, mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
  if (physics_ != nullptr) physics_->applyTorque(*this, torque, mode);
}

void Rigidbody::addRelativeTorque(const glm::vec3& torque, ForceMode mode) {
  addTorque(rotation() * torque, mode);
}

void Rigidbody::addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  // Kinematic bodies ignore forces; leaving here also keeps them out of the trace.
  if (physics_ == nullptr || isKinematic_) return;
  const glm::vec3 at = position();
  const float distance = glm::length(at - centre);
  // A radius of 0 or less means no limit: the body gets the full force at any distance.
  if (radius > 0.0f && distance >= radius) return;
  // With radius 4 and distance 1 the share is 0.75, so a force of 100 pushes with 75.
  const float share = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // Only the direction uses the lowered centre; the falloff above keeps the real one. For a body 3
  // along x from the centre and a modifier of 4, away is (3, 4, 0) and the direction (0.6, 0.8,
  // 0).
  const glm::vec3 away = at - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
  const float length = glm::length(away);
  // A body on the lowered centre has no direction away from it, so it is pushed straight up
  // instead of dividing by zero.
  const glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
  if (Trace::enabled()) {
    Trace::event("explosion")
        .str("name", name())
        .num("x", centre.x)
        .num("y", centre.y)
        .num("z", centre.z)
        .num("radius", radius)
        .num("force", force * share);
  }
  addForce(direction * (force * share), mode);
}

void Rigidbody::movePosition(const glm::vec3& position) {
  if (physics_ != nullptr) physics_->movePositionOf(*this, position);
}

void Rigidbody::moveRotation(const glm::quat& rotation) {
  if (physics_ != nullptr) physics_->moveRotationOf(*this, rotation);
}

void Rigidbody::wakeUp() {
  if (physics_ != nullptr) physics_->setSleeping(*this, false);
}

void Rigidbody::sleep() {
  if (physics_ != nullptr) physics_->setSleeping(*this, true);
}

bool Rigidbody::isSleeping() const {
  return physics_ != nullptr && physics_->isSleeping(*this);
}

}  // namespace engine
