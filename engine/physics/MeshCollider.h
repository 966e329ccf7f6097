#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// The convex hull of `points` (object space, offset by `center`). Fewer than four points that
// span no volume make an empty collider that touches nothing.
class MeshCollider final : public Collider {
  ENGINE_COMPONENT(MeshCollider)

 public:
  void reflect(FieldVisitor& visitor) override;
  ColliderShape shape() const override;

  const std::vector<glm::vec3>& points() const { return points_; }
  void setPoints(std::vector<glm::vec3> points);

 private:
  std::vector<glm::vec3> points_;
};

}  // namespace engine
