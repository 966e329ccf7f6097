#pragma once

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine {

// Puts triangles of simple solids together into a Mesh. Round solids get smooth normals, flat
// faces flat ones; finish() computes the bounds and the morph offsets.
class MeshBuilder {
 public:
  static constexpr int kRoundSegments = 16;

  void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  void box(const glm::vec3& centre, const glm::vec3& size);
  void ellipsoid(const glm::vec3& centre, const glm::vec3& radii, int rings = 10);
  // An upright tube from centre.y - height/2 to centre.y + height/2, radius `bottom` below and
  // `top` above (0 for a point), closed at both ends.
  void frustum(const glm::vec3& centre, float bottom, float top, float height);
  // An upright capsule: `height` from end to end, hemispherical ends of `radius`.
  void capsule(const glm::vec3& centre, float radius, float height);

  Mesh finish();

 private:
  void vertex(const glm::vec3& position, const glm::vec3& normal);
  void ring(const glm::vec3& centre, float y0, float r0, float y1, float r1, float ny0, float ny1);

  Mesh mesh_;
};

}  // namespace engine
