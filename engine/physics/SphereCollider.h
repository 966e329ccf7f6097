#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` around `center` (object space).
class SphereCollider final : public Collider {
  ENGINE_COMPONENT(SphereCollider)

 public:
  void reflect(FieldVisitor& visitor) override;
  ColliderShape shape() const override;

  float radius() const { return radius_; }
  void setRadius(float radius);

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
