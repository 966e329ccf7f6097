/*
 * Stores a box size and hands it, with the inherited centre, to the physics world as a shape; a
 * size edit is reported at once through shapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void BoxCollider::reflect(FieldVisitor& visitor) {
  Collider::reflect(visitor);
  visitor.field("size", size_);
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center();
  s.size = size_;
  return s;
}

void BoxCollider::setSize(const glm::vec3& size) {
  size_ = size;
  shapeChanged();
}

}  // namespace engine
