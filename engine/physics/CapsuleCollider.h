#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along the object's axis `direction` (0 x, 1 y, 2 z): `height` end
// to end including the two half spheres of `radius` (a height below twice the radius makes a
// sphere).
class CapsuleCollider final : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)

 public:
  void reflect(FieldVisitor& visitor) override;
  ColliderShape shape() const override;

  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  void setDirection(int axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
