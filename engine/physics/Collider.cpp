/*
 * Ties a collider component to the physics world and answers geometry questions without asking
 * Bullet. Enabling registers the collider, disabling parks it, and destruction gives its entry
 * back through whichever of physics_ and kept_ is set. The geometry side starts from scaledShape,
 * which applies the object's scale to the subclass's shape. worldTriangles and closestPoint then
 * work around the shape's own centre and apply centre, rotation and position last.
 */
#include "engine/physics/Collider.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr int kSegments = 8;      // around a sphere or capsule
constexpr int kQuarterRings = 4;  // from a pole to the equator

// Appends a triangle wound so that its normal points away from `inside`.
void emitOutward(std::vector<glm::vec3>& out, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 const glm::vec3& inside) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  // The squared length of the cross product is the square of twice the area, so slivers are
  // dropped before their direction is used.
  if (glm::dot(n, n) <= 1e-12f) return;
  out.push_back(a);
  // Compares the normal with the direction from the inner point to the triangle's centroid; a
  // negative result means b and c must swap to face outwards.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) >= 0.0f) {
    out.push_back(b);
    out.push_back(c);
  } else {
    out.push_back(c);
    out.push_back(b);
  }
}

// The bits of a corner index choose the signs, so corner 5 (bits 1 and 4) lies at +x, -y, +z. Face
// corners are listed around the rim, which lets two triangles sharing the first and third corner
// cover the face.
void boxTriangles(const glm::vec3& half, std::vector<glm::vec3>& out) {
  std::array<glm::vec3, 8> corner;
  for (int i = 0; i < 8; ++i)
    corner[static_cast<std::size_t>(i)] = half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
  // Each face as two triangles over corner indices (bits: x 1, y 2, z 4).
  constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    const auto& c = corner;
    emitOutward(out, c[f[0]], c[f[1]], c[f[2]], glm::vec3(0.0f));
    emitOutward(out, c[f[0]], c[f[2]], c[f[3]], glm::vec3(0.0f));
  }
}

// A sphere (halfLength 0) or capsule around `axis`: rings of kSegments points from pole to pole.
void capsuleTriangles(float radius, float halfLength, int axis, std::vector<glm::vec3>& out) {
  glm::vec3 a(0.0f);
  glm::vec3 u(0.0f);
  glm::vec3 v(0.0f);
  // Builds a right-handed frame by cycling the axes: for axis 1 the rings lie in the plane of u =
  // z and v = x.
  a[axis] = 1.0f;
  u[(axis + 1) % 3] = 1.0f;
  v[(axis + 2) % 3] = 1.0f;
  struct Ring {
    float offset;
    float radius;
  };
  std::array<Ring, 2 * kQuarterRings + 2> rings{};
  std::size_t count = 0;
  for (int i = 0; i <= kQuarterRings; ++i) {
    const float angle = glm::half_pi<float>() * static_cast<float>(kQuarterRings - i) / kQuarterRings;
    rings[count++] = {halfLength + radius * std::sin(angle), radius * std::cos(angle)};
  }
  // With a cylinder part both equators are needed, giving 10 rings. A sphere's two equators
  // coincide, so the second is skipped and 9 rings remain.
  for (int i = halfLength > 0.0f ? 0 : 1; i <= kQuarterRings; ++i) {
    const float angle = glm::half_pi<float>() * static_cast<float>(i) / kQuarterRings;
    rings[count++] = {-halfLength - radius * std::sin(angle), radius * std::cos(angle)};
  }
  auto point = [&](const Ring& ring, int segment) {
    const float phi = glm::two_pi<float>() * static_cast<float>(segment) / kSegments;
    return a * ring.offset + (u * std::cos(phi) + v * std::sin(phi)) * ring.radius;
  };
  for (std::size_t r = 0; r + 1 < count; ++r) {
    // Segment s + 1 reaches kSegments on the last round, which is a full turn and closes the ring
    // onto segment 0.
    for (int s = 0; s < kSegments; ++s) {
      const glm::vec3 p00 = point(rings[r], s);
      const glm::vec3 p01 = point(rings[r], s + 1);
      const glm::vec3 p10 = point(rings[r + 1], s);
      const glm::vec3 p11 = point(rings[r + 1], s + 1);
      // At a pole the ring's radius is about zero, so one triangle of the pair is a sliver for
      // emitOutward to drop.
      emitOutward(out, p00, p01, p11, glm::vec3(0.0f));
      emitOutward(out, p00, p11, p10, glm::vec3(0.0f));
    }
  }
}

// The faces of the convex hull of the scaled points, as triangles.
void hullTriangles(const ColliderShape& shape, std::vector<glm::vec3>& out) {
  if (shape.points.size() < 4) return;
  std::vector<float> coords;
  coords.reserve(shape.points.size() * 3);
  glm::vec3 inside(0.0f);
  for (const glm::vec3& p : shape.points) {
    const glm::vec3 s = p * shape.pointScale;
    coords.insert(coords.end(), {s.x, s.y, s.z});
    inside += s;
  }
  // The average of the points lies within their hull, so it serves as the inner point for the
  // winding test.
  inside /= static_cast<float>(shape.points.size());
  btConvexHullComputer hull;
  hull.compute(coords.data(), 3 * static_cast<int>(sizeof(float)), static_cast<int>(shape.points.size()), 0,
               0);
  auto vertex = [&](int i) {
    const btVector3& v = hull.vertices[i];
    return glm::vec3(v.x(), v.y(), v.z());
  };
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const glm::vec3 origin = vertex(first->getSourceVertex());
    // Fans the face from its first vertex and stops at the edge leading back there: a face 0, 1,
    // 2, 3 gives (0, 1, 2) and (0, 2, 3).
    for (const auto* e = first->getNextEdgeOfFace(); e->getTargetVertex() != first->getSourceVertex();
         e = e->getNextEdgeOfFace()) {
      emitOutward(out, origin, vertex(e->getSourceVertex()), vertex(e->getTargetVertex()), inside);
    }
  }
}

// Triangles of the scaled shape around its own origin (the object's pivot, unrotated).
void localTriangles(const ColliderShape& shape, std::vector<glm::vec3>& out) {
  switch (shape.kind) {
    case ColliderShape::Kind::Sphere:
      capsuleTriangles(shape.radius, 0.0f, 1, out);
      break;
    case ColliderShape::Kind::Capsule:
      // Half the straight part: height 2 and radius 0.5 leave 0.5, while height 0.8 would give
      // -0.1 and is raised to 0, a sphere.
      capsuleTriangles(shape.radius, std::max(0.0f, shape.height * 0.5f - shape.radius), shape.direction,
                       out);
      break;
    case ColliderShape::Kind::Box:
      boxTriangles(shape.size * 0.5f, out);
      break;
    case ColliderShape::Kind::ConvexHull:
      hullTriangles(shape, out);
      break;
  }
}

glm::vec3 closestOnSphere(const glm::vec3& centre, float radius, const glm::vec3& p) {
  const glm::vec3 d = p - centre;
  const float length = glm::length(d);
  // A point inside comes back unchanged, which also keeps a point at the centre away from the
  // division by a zero length.
  return length <= radius ? p : centre + d * (radius / length);
}

glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // Ericson, Real-Time Collision Detection, 5.1.5.
  const glm::vec3 ab = b - a;
  const glm::vec3 ac = c - a;
  const glm::vec3 ap = p - a;
  const float d1 = glm::dot(ab, ap);
  const float d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp);
  const float d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // vc, vb and va are the unscaled weights of c, b and a. A weight at or below zero puts the
  // nearest point on the opposite edge if p projects within it: with a (0,0,0), b (4,0,0), c
  // (0,4,0) and p (1,-1,0), vc is -64 and the result is (1,0,0).
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp);
  const float d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

glm::vec3 closestOnHull(const ColliderShape& shape, const glm::vec3& p) {
  std::vector<glm::vec3> triangles;
  hullTriangles(shape, triangles);
  // Points without a volume yield no faces, and the query point itself is returned.
  if (triangles.empty()) return p;
  bool inside = true;
  glm::vec3 best = triangles[0];
  float bestDistance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const glm::vec3& a = triangles[i];
    const glm::vec3& b = triangles[i + 1];
    const glm::vec3& c = triangles[i + 2];
    // The triangles face outwards, so being in front of a single one is enough to be outside the
    // convex hull.
    if (glm::dot(glm::cross(b - a, c - a), p - a) > 0.0f) inside = false;
    const glm::vec3 q = closestOnTriangle(p, a, b, c);
    const float distance = glm::dot(q - p, q - p);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = q;
    }
  }
  return inside ? p : best;
}

// The closest point of the scaled shape to `p`, both around the shape's origin.
glm::vec3 localClosestPoint(const ColliderShape& shape, const glm::vec3& p) {
  switch (shape.kind) {
    case ColliderShape::Kind::Sphere:
      return closestOnSphere(glm::vec3(0.0f), shape.radius, p);
    case ColliderShape::Kind::Capsule: {
      const float half = std::max(0.0f, shape.height * 0.5f - shape.radius);
      glm::vec3 onAxis(0.0f);
      onAxis[shape.direction] = std::clamp(p[shape.direction], -half, half);
      return closestOnSphere(onAxis, shape.radius, p);
    }
    case ColliderShape::Kind::Box:
      return glm::clamp(p, -shape.size * 0.5f, shape.size * 0.5f);
    case ColliderShape::Kind::ConvexHull:
      return closestOnHull(shape, p);
  }
  return p;
}

}  // namespace

// The simulation links and the slot keep their defaults, so a copy does not claim the original's
// entry; it registers when it is enabled itself.
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

Collider::~Collider() {
  // A parked collider still has an entry pointing at it, so kept_ is tried when physics_ is null.
  if (PhysicsWorld* physics = physics_ != nullptr ? physics_ : kept_) physics->releaseCollider(*this);
}

void Collider::reflect(FieldVisitor& visitor) {
  visitor.field("isTrigger", isTrigger_);
  visitor.field("center", center_);
}

void Collider::onEnable() {
  if (PhysicsWorld* physics = world() != nullptr ? PhysicsWorld::of(*world()) : nullptr)
    physics->addCollider(*this);
}

void Collider::onDisable() {
  if (physics_ != nullptr) physics_->removeCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(const glm::vec3& center) {
  center_ = center;
  shapeChanged();
}

void Collider::shapeChanged() {
  // A parked collider is reported too: its entry is marked dirty and the shape is rebuilt on its
  // return.
  if (PhysicsWorld* physics = physics_ != nullptr ? physics_ : kept_) physics->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object and passes over disabled bodies, so a collider below a
  // disabled body can belong to an enabled one further up.
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    if (Rigidbody* body = t->gameObject().getComponent<Rigidbody>(); body != nullptr && body->enabled())
      return body;
  }
  return nullptr;
}

ColliderShape Collider::scaledShape() const {
  ColliderShape s = shape();
  const glm::vec3 scale = transform().lossyScale();
  // Sizes use the absolute scale, but the centre and hull points keep its sign so that a mirrored
  // object mirrors them. Scale (-2, 1, 3) turns a sphere radius of 0.5 into 1.5 and a centre of
  // (1, 0, 0) into (-2, 0, 0).
  const glm::vec3 size = glm::abs(scale);
  s.center *= scale;
  switch (s.kind) {
    case ColliderShape::Kind::Sphere:
      s.radius *= std::max({size.x, size.y, size.z});
      break;
    case ColliderShape::Kind::Capsule:
      s.height *= size[s.direction];
      s.radius *= std::max(size[(s.direction + 1) % 3], size[(s.direction + 2) % 3]);
      break;
    case ColliderShape::Kind::Box:
      s.size *= size;
      break;
    case ColliderShape::Kind::ConvexHull:
      s.pointScale *= scale;
      break;
  }
  return s;
}

void Collider::worldTriangles(std::vector<glm::vec3>& out) const {
  const ColliderShape shape = scaledShape();
  // The caller's list may already hold triangles, so the transform below starts at the first
  // vertex added here.
  const std::size_t first = out.size();
  localTriangles(shape, out);
  const glm::vec3 position = transform().position();
  const glm::quat rotation = transform().rotation();
  for (std::size_t i = first; i < out.size(); ++i) out[i] = position + rotation * (shape.center + out[i]);
}

glm::vec3 Collider::closestPoint(const glm::vec3& point) const {
  const ColliderShape shape = scaledShape();
  const glm::vec3 position = transform().position();
  const glm::quat rotation = transform().rotation();
  // Undoes the mapping of the return line in reverse order: position, then rotation, then centre.
  // Scale needs no undoing because the shape already contains it.
  const glm::vec3 local = glm::inverse(rotation) * (point - position) - shape.center;
  return position + rotation * (shape.center + localClosestPoint(shape, local));
}

}  // namespace engine
