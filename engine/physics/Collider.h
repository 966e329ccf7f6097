#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// The geometry of a collider in its object's space, before or after the object's scale.
struct ColliderShape {
  enum class Kind : std::uint8_t { Sphere, Capsule, Box, ConvexHull };
  Kind kind = Kind::Sphere;
  glm::vec3 center{0.0f};
  float radius = 0.0f;                // sphere, capsule
  float height = 0.0f;                // capsule, end to end including both caps
  int direction = 1;                  // capsule axis: 0 x, 1 y, 2 z
  glm::vec3 size{0.0f};               // box, full size along each axis
  std::span<const glm::vec3> points;  // convex hull, the points it wraps (around `center`)
  glm::vec3 pointScale{1.0f};         // convex hull, multiplies each point
};

// A solid or trigger volume on a game object. Its place in the simulation follows its object:
//   - on an object with a Rigidbody, or below one, it is part of that body (the nearest enabled
//     Rigidbody on its object or an ancestor) and moves with it; solid parts make up the body's
//     shape;
//   - otherwise it is static level geometry (it still follows its transform when moved by hand).
// The object's scale applies: boxes and hulls scale per axis, a sphere's radius by the largest
// axis scale, a capsule's radius by the larger of the two cross axes and its height by its own.
// A disabled collider, or one on an inactive object, is not in the simulation; its shape is kept
// until the component goes, so switching it off and on again (a pooled object) allocates nothing.
// Changing the
// shape (radius, center, size, ...) or the trigger flag takes effect at once for queries and at
// the next fixed step for contacts.
// Triggers report trigger contacts and push nothing; a trigger touching only static geometry
// reports nothing. The layer is its object's layer.
class Collider : public Behaviour {
 public:
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& center);

  // The body this collider belongs to, or null for static level geometry.
  Rigidbody* attachedRigidbody() const;
  bool isStatic() const { return attachedRigidbody() == nullptr; }

  // The geometry in the object's space before scale, and after the object's lossy scale.
  virtual ColliderShape shape() const = 0;
  ColliderShape scaledShape() const;

  // Appends the collider's surface in world space, three vertices per triangle, wound
  // counter-clockwise seen from outside so that (b - a) x (c - a) points out of the volume.
  // Boxes and convex hulls are exact; spheres and capsules are polyhedra whose vertices lie on
  // the surface (8 segments around, 4 per half sphere). Navigation reads static level geometry
  // this way (PhysicsWorld::staticColliders).
  void worldTriangles(std::vector<glm::vec3>& out) const;
  // The point of the collider's volume nearest to `point` (the point itself when inside).
  glm::vec3 closestPoint(const glm::vec3& point) const;

 protected:
  // Subclasses call this when their geometry changes.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;  // the simulation this collider is in, if any
  PhysicsWorld* kept_ = nullptr;     // the simulation keeping its shape while it is out
  std::int32_t slot_ = -1;           // its entry there
  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
};

}  // namespace engine
