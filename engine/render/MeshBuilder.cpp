/*
 * Turns simple solids into a flat triangle list, three vertices per triangle with no index
 * sharing. Flat faces go through triangle(), which derives the normal from the corners, while
 * round surfaces push vertices with normals worked out from the shape itself. The shapes append to
 * one mesh, so a model can be made of several overlapping solids. finish() comes last, because
 * bounds and morph offsets depend on the whole vertex set.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

void MeshBuilder::vertex(const glm::vec3& position, const glm::vec3& normal) {
  MeshVertex v;
  v.position = position;
  v.normal = normal;
  mesh_.vertices_.push_back(v);
}

void MeshBuilder::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // Corner order decides which way the normal points: counter-clockwise seen from outside gives an
  // outward one. The corners must not lie on one line, since normalising a zero cross product
  // gives NaN.
  const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  vertex(a, n);
  vertex(b, n);
  vertex(c, n);
}

void MeshBuilder::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  // Split along the a-c diagonal. The four corners should lie in one plane, or the halves get
  // different normals.
  triangle(a, b, c);
  triangle(a, c, d);
}

void MeshBuilder::box(const glm::vec3& centre, const glm::vec3& size) {
  const glm::vec3 lo = centre - size * 0.5f;
  const glm::vec3 hi = centre + size * 0.5f;
  // Picks a corner by flags, 0 for the low side and 1 for the high side: p(1, 0, 1) is (hi.x,
  // lo.y, hi.z).
  auto p = [&](int x, int y, int z) { return glm::vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z); };
  quad(p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1));  // +z
  quad(p(1, 0, 0), p(0, 0, 0), p(0, 1, 0), p(1, 1, 0));  // -z
  quad(p(1, 0, 1), p(1, 0, 0), p(1, 1, 0), p(1, 1, 1));  // +x
  quad(p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0));  // -x
  quad(p(0, 1, 1), p(1, 1, 1), p(1, 1, 0), p(0, 1, 0));  // +y
  quad(p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1));  // -y
}

void MeshBuilder::ellipsoid(const glm::vec3& centre, const glm::vec3& radii, int rings) {
  const int segments = kRoundSegments;
  // A point on the unit sphere: ring 0 is the +y pole, ring `rings` the -y pole.
  auto point = [&](int ring, int seg) {
    const float theta = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = glm::two_pi<float>() * static_cast<float>(seg) / static_cast<float>(segments);
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const glm::vec3 u[4] = {point(r, s), point(r, s + 1), point(r + 1, s + 1), point(r + 1, s)};
      // Counter-clockwise seen from outside.
      for (const int i : {0, 1, 2, 0, 2, 3}) {
        const glm::vec3& n = u[i];
        // Dividing by the radii keeps the normal perpendicular to a stretched surface; with radii
        // (2, 1, 1) it leans away from x. It needs non-zero radii. Normals taken from the point
        // also stay valid in the zero-area triangles at the poles.
        vertex(centre + n * radii, glm::normalize(n / radii));
      }
    }
  }
}

// One band of an upright surface of revolution from (y0, r0) to (y1, r1) with the normals'
// vertical parts ny0 and ny1 at its edges.
void MeshBuilder::ring(const glm::vec3& centre, float y0, float r0, float y1, float r1, float ny0,
                       float ny1) {
  const int segments = kRoundSegments;
  for (int s = 0; s < segments; ++s) {
    const float a0 = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / static_cast<float>(segments);
    const glm::vec3 d0{std::cos(a0), 0.0f, std::sin(a0)};
    const glm::vec3 d1{std::cos(a1), 0.0f, std::sin(a1)};
    // Gives the normal the vertical part ny and the rest of its unit length sideways: 0.6 up
    // leaves 0.8 outward. The max() keeps rounding from putting a negative under the root.
    auto n = [](const glm::vec3& d, float ny) {
      const float side = std::sqrt(std::max(0.0f, 1.0f - ny * ny));
      return glm::normalize(glm::vec3(d.x * side, ny, d.z * side));
    };
    const glm::vec3 p00 = centre + d0 * r0 + glm::vec3(0, y0, 0);
    const glm::vec3 p10 = centre + d1 * r0 + glm::vec3(0, y0, 0);
    const glm::vec3 p01 = centre + d0 * r1 + glm::vec3(0, y1, 0);
    const glm::vec3 p11 = centre + d1 * r1 + glm::vec3(0, y1, 0);
    // This order is counter-clockwise from outside only if y0 is below y1, so callers pass the
    // lower edge first.
    vertex(p00, n(d0, ny0));
    vertex(p01, n(d0, ny1));
    vertex(p11, n(d1, ny1));
    vertex(p00, n(d0, ny0));
    vertex(p11, n(d1, ny1));
    vertex(p10, n(d1, ny0));
  }
}

void MeshBuilder::frustum(const glm::vec3& centre, float bottom, float top, float height) {
  const float h = height * 0.5f;
  const float slope = (bottom - top) / height;  // outward lean gives the normals an up part
  // The slope scaled to a unit normal's vertical part. A cone with base radius 0.5 and height 1
  // has slope 0.5 and ny about 0.447. The height must not be zero.
  const float ny = slope / std::sqrt(1.0f + slope * slope);
  ring(centre, -h, bottom, h, top, ny, ny);
  const int segments = kRoundSegments;
  for (int s = 0; s < segments; ++s) {
    const float a0 = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / static_cast<float>(segments);
    const glm::vec3 d0{std::cos(a0), 0.0f, std::sin(a0)};
    const glm::vec3 d1{std::cos(a1), 0.0f, std::sin(a1)};
    // A zero radius gets no cap, as its triangles would collapse to a point and have no normal.
    if (top > 0.0f)
      triangle(centre + glm::vec3(0, h, 0), centre + d1 * top + glm::vec3(0, h, 0),
               centre + d0 * top + glm::vec3(0, h, 0));
    if (bottom > 0.0f)
      triangle(centre - glm::vec3(0, h, 0), centre + d0 * bottom - glm::vec3(0, h, 0),
               centre + d1 * bottom - glm::vec3(0, h, 0));
  }
}

void MeshBuilder::capsule(const glm::vec3& centre, float radius, float height) {
  // Half the length of the straight part: radius 0.5 and height 2 give 0.5. A height below two
  // radii clamps to 0, leaving a full sphere.
  const float body = std::max(0.0f, height - 2.0f * radius) * 0.5f;
  constexpr int kCapRings = 5;
  for (int i = 0; i < kCapRings; ++i) {
    const float t0 = glm::half_pi<float>() * static_cast<float>(i) / kCapRings;
    const float t1 = glm::half_pi<float>() * static_cast<float>(i + 1) / kCapRings;
    // Upper cap from the equator up, lower cap mirrored.
    ring(centre, body + std::sin(t0) * radius, std::cos(t0) * radius, body + std::sin(t1) * radius,
         std::cos(t1) * radius, std::sin(t0), std::sin(t1));
    // t1 comes before t0 here because the mirrored band's lower edge is the one nearer the pole.
    ring(centre, -body - std::sin(t1) * radius, std::cos(t1) * radius, -body - std::sin(t0) * radius,
         std::cos(t0) * radius, -std::sin(t1), -std::sin(t0));
  }
  if (body > 0.0f) ring(centre, -body, radius, body, radius, 0.0f, 0.0f);
}

Mesh MeshBuilder::finish() {
  glm::vec3 lo{1e9f};
  glm::vec3 hi{-1e9f};
  for (const MeshVertex& v : mesh_.vertices_) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  const float midY = (lo.y + hi.y) * 0.5f;
  // The floor avoids dividing by zero for a flat mesh. In the Plane every y is then 0, so the
  // whole sheet swells evenly.
  const float halfY = std::max(1e-4f, (hi.y - lo.y) * 0.5f);
  for (MeshVertex& v : mesh_.vertices_) {
    const float y = (v.position.y - midY) / halfY;
    // A parabola over the height: 0.6 at the middle, 0.45 halfway to an end, 0 at top and bottom.
    const float swell = 0.6f * std::max(0.0f, 1.0f - y * y);
    v.morph = glm::vec3(v.position.x, 0.0f, v.position.z) * swell;
  }
  mesh_.min_ = lo;
  mesh_.max_ = hi;
  // Moves the vertices out, so a builder serves for one mesh.
  return std::move(mesh_);
}

}  // namespace engine
