#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

// A polyline of `width` metres through its points, drawn as a flat strip turned towards the
// camera, in one colour. Points are world positions, or local to the object without
// `useWorldSpace`. Content lists them as flat x, y, z triples (`points`).
class LineRenderer final : public Behaviour {
  ENGINE_COMPONENT(LineRenderer)

 public:
  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  float width = 0.1f;
  glm::vec4 colour{1.0f};
  bool useWorldSpace = true;

  void setPositions(std::span<const glm::vec3> points);
  void setPosition(std::size_t index, const glm::vec3& point);
  std::size_t positionCount() const { return points_.size(); }
  // The point in world space.
  glm::vec3 worldPosition(std::size_t index) const;

 private:
  std::vector<glm::vec3> points_;
};

}  // namespace engine
