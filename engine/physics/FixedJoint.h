#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Holds the Rigidbody of its object to `connectedBody` in the pose they have relative to each
// other when the joint takes hold (at the next fixed step after it is enabled or connected). The
// two bodies no longer collide with each other. When the connected body is destroyed the joint
// reads as connected to nothing and holds nothing; while either body is out of the simulation it
// holds nothing. A joint without a connected body holds nothing.
class FixedJoint final : public Behaviour {
  ENGINE_COMPONENT(FixedJoint)

 public:
  FixedJoint() = default;
  FixedJoint(const FixedJoint& other);
  ~FixedJoint() override;

  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  Rigidbody* connectedBody() const;
  void setConnectedBody(Rigidbody* body);
  // The joint holds its bodies together in the simulation now.
  bool isHolding() const;

 private:
  friend class PhysicsWorld;
  Ref<Rigidbody> connectedBody_;
  PhysicsWorld* physics_ = nullptr;
  std::int32_t slot_ = -1;
};

}  // namespace engine
