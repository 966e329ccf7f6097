/*
 * Stores the points of a convex hull and offers them to the physics world, which computes the hull
 * itself.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void MeshCollider::reflect(FieldVisitor& visitor) {
  Collider::reflect(visitor);
  // Stored in content as a flat list of coordinates, three per point.
  std::vector<float> coords;
  coords.reserve(points_.size() * 3);
  for (const glm::vec3& p : points_) coords.insert(coords.end(), {p.x, p.y, p.z});
  visitor.field("points", coords);
  // Rebuilt from the list because the visitor may have replaced it; an incomplete last point is
  // dropped, so 7 numbers give 2 points.
  points_.clear();
  for (std::size_t i = 0; i + 2 < coords.size(); i += 3)
    points_.emplace_back(coords[i], coords[i + 1], coords[i + 2]);
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::ConvexHull;
  s.center = center();
  // A view into points_, valid until that vector changes.
  s.points = points_;
  return s;
}

void MeshCollider::setPoints(std::vector<glm::vec3> points) {
  points_ = std::move(points);
  shapeChanged();
}

}  // namespace engine
