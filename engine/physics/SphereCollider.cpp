/*
 * Describes the sphere as a ColliderShape built afresh from the current fields on each call.
 * setRadius stores the value before announcing the change through shapeChanged().
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void SphereCollider::reflect(FieldVisitor& visitor) {
  Collider::reflect(visitor);
  visitor.field("radius", radius_);
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center();
  s.radius = radius_;
  return s;
}

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

}  // namespace engine
