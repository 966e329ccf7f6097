/*
 * Collects triangles as plain corner lists with one area each, and measures their bounds. Every
 * add ends in addTriangle, which appends three vertices and one area, so triangle t always owns
 * vertices 3t to 3t + 2; code that reads both lists relies on this.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <array>
#include <glm/common.hpp>
#include <glm/vec4.hpp>

namespace engine {

void NavMeshGeometry::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, NavArea area) {
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  areas_.push_back(area);
}

void NavMeshGeometry::addTriangles(std::span<const glm::vec3> corners, NavArea area) {
  // Leftover corners are ignored: with 7, i takes 0 and 3 and the last corner is dropped.
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
    addTriangle(corners[i], corners[i + 1], corners[i + 2], area);
}

void NavMeshGeometry::addBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size,
                             NavArea area) {
  const glm::vec3 h = size * 0.5f;
  std::array<glm::vec3, 8> c{};
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local =
        center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    c[static_cast<std::size_t>(i)] = glm::vec3(localToWorld * glm::vec4(local, 1.0f));
  }
  // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2. Each face is two triangles.
  static constexpr std::array<std::array<int, 4>, 6> kFaces{{
      {0, 1, 3, 2},  // -z
      {4, 6, 7, 5},  // +z
      {0, 2, 6, 4},  // -x
      {1, 5, 7, 3},  // +x
      {0, 4, 5, 1},  // -y
      {2, 3, 7, 6},  // +y
  }};
  // A face lists its corners around the rim and is split along its first diagonal: +y becomes 2,
  // 3, 7 and 2, 7, 6.
  for (const auto& f : kFaces) {
    addTriangle(c[f[0]], c[f[1]], c[f[2]], area);
    addTriangle(c[f[0]], c[f[2]], c[f[3]], area);
  }
}

void NavMeshGeometry::clear() {
  vertices_.clear();
  areas_.clear();
}

glm::vec3 NavMeshGeometry::boundsMin() const {
  if (vertices_.empty()) return glm::vec3(0.0f);
  // Starting from a real vertex keeps the origin out of the bounds of geometry that lies
  // elsewhere.
  glm::vec3 m = vertices_.front();
  for (const glm::vec3& v : vertices_) m = glm::min(m, v);
  return m;
}

glm::vec3 NavMeshGeometry::boundsMax() const {
  if (vertices_.empty()) return glm::vec3(0.0f);
  glm::vec3 m = vertices_.front();
  for (const glm::vec3& v : vertices_) m = glm::max(m, v);
  return m;
}

}  // namespace engine
