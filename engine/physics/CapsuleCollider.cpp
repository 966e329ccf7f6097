/*
 * Describes a capsule to the physics world; setters store the value first and then call
 * shapeChanged, which reads it back through shape().
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"

namespace engine {

void CapsuleCollider::reflect(FieldVisitor& visitor) {
  Collider::reflect(visitor);
  visitor.field("radius", radius_);
  visitor.field("height", height_);
  visitor.field("direction", direction_);
  // The axis later indexes a vector, so loaded content is brought into range: 5 becomes 2 and -1
  // becomes 0.
  direction_ = std::clamp(direction_, 0, 2);
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center();
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  shapeChanged();
}

}  // namespace engine
