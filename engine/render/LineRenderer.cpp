/*
 * Stores a line's points and keeps it in RenderRegistry while enabled. Points stay as given;
 * worldPosition converts them on request, so a local line follows its object.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

void LineRenderer::reflect(FieldVisitor& visitor) {
  visitor.field("width", width);
  visitor.field("colour", colour);
  visitor.field("useWorldSpace", useWorldSpace);
  std::vector<float> flat;
  flat.reserve(points_.size() * 3);
  for (const glm::vec3& p : points_) flat.insert(flat.end(), {p.x, p.y, p.z});
  visitor.field("points", flat);
  // Integer division drops an incomplete triple: 7 floats give 2 points.
  points_.resize(flat.size() / 3);
  for (std::size_t i = 0; i < points_.size(); ++i)
    points_[i] = {flat[i * 3], flat[i * 3 + 1], flat[i * 3 + 2]};
}

void LineRenderer::onEnable() {
  RenderRegistry::add(*this);
}

void LineRenderer::onDisable() {
  RenderRegistry::remove(*this);
}

void LineRenderer::setPositions(std::span<const glm::vec3> points) {
  points_.assign(points.begin(), points.end());
}

void LineRenderer::setPosition(std::size_t index, const glm::vec3& point) {
  // Grows the line to reach the index, filling gaps with zero points: index 4 on a 2-point line
  // leaves points 2 and 3 at the origin.
  if (index >= points_.size()) points_.resize(index + 1);
  points_[index] = point;
}

glm::vec3 LineRenderer::worldPosition(std::size_t index) const {
  return useWorldSpace ? points_[index] : transform().transformPoint(points_[index]);
}

}  // namespace engine
