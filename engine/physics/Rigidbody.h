#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class PhysicsWorld;

// How addForce and addTorque read their vector:
//   Force           a force in newtons, acting over the next fixed step
//   Acceleration    an acceleration over the next fixed step, whatever the mass
//   Impulse         a change of momentum, at once
//   VelocityChange  a change of velocity, at once, whatever the mass
enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

// Axes of the world along which a body does not move or about which it does not turn.
enum class RigidbodyConstraints : std::uint8_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
  FreezePosition = 7,
  FreezeRotation = 56,
  FreezeAll = 63,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

// Puts its object under the physics simulation: the body's shape is made of the solid colliders
// on its object and below it (down to any Rigidbody further down); with none it is a point that
// touches nothing. Each fixed step the simulation
//   - takes the pose of a kinematic body from its transform, so moving it by hand or by tween
//     moves it (it jumps there: it pushes what it lands in but carries no speed), or sweeps it to
//     where movePosition/moveRotation asked (at the speed that takes);
//   - moves a dynamic body itself and writes its pose back to the transform; setting the
//     transform of a dynamic body by hand teleports it, keeping its velocity.
// Dynamic bodies that come to rest fall asleep; any force, impulse, velocity or teleport wakes
// them. Kinematic bodies never sleep and ignore forces and velocities. Disabling the component or
// deactivating its object takes the body out of the simulation (its colliders become static
// geometry when the object stays active); the simulation keeps the body until the component goes,
// and enabling it again puts it back at its transform's pose, at rest (no velocity, no pending
// force), without allocating. Velocities are in world space; angular ones in radians per second.
class Rigidbody final : public Behaviour {
  ENGINE_COMPONENT(Rigidbody)

 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // mass, drag, angularDrag, useGravity, isKinematic, constraints (bit values as an int).
  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  // Share of the velocity lost per second, roughly: each step divides it by 1 + drag * step.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints constraints);

  // Zero while the body is out of the simulation; a kinematic body reports how it was moved.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& velocity);
  // The body's pose in the simulation (its transform's pose while out of it).
  glm::vec3 position() const;
  glm::quat rotation() const;

  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // A force along the body's own axes.
  void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // A torque about the body's own axes.
  void addRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `centre` with `force` falling linearly to 0 at `radius` (nothing
  // beyond it), measured to the body's centre. `upwardsModifier` moves the centre that far
  // below the given point for the direction only, so the push also lifts.
  void addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Where a kinematic body will be after the next fixed step (it sweeps there, pushing dynamic
  // bodies on the way); on a dynamic body it teleports at the next step.
  void movePosition(const glm::vec3& position);
  void moveRotation(const glm::quat& rotation);

  void wakeUp();
  void sleep();
  bool isSleeping() const;
  // In the simulation now (enabled, active and with a physics world).
  bool isSimulated() const { return physics_ != nullptr; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  PhysicsWorld* kept_ = nullptr;  // the simulation keeping its body while it is out
  std::int32_t slot_ = -1;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
};

}  // namespace engine
