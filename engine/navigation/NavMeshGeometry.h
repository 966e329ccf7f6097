#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace engine {

// What a triangle of the source geometry is to walkers. Not-walkable triangles still block: they
// are solid, so agents neither stand on them nor pass through them.
enum class NavArea : std::uint8_t { NotWalkable, Walkable };

// The world-space triangle soup a navigation mesh is built from, with an area per triangle.
// Winding does not matter: a triangle is walkable when its area is Walkable and it is no steeper
// than the build's maximum slope, whichever way it faces.
class NavMeshGeometry {
 public:
  void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                   NavArea area = NavArea::Walkable);
  // Three vertices per triangle.
  void addTriangles(std::span<const glm::vec3> corners, NavArea area = NavArea::Walkable);
  // The 12 triangles of a box of full extents `size` centred on `center` in the local space of
  // `localToWorld`.
  void addBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size,
              NavArea area = NavArea::Walkable);
  void clear();

  bool empty() const { return areas_.empty(); }
  std::size_t triangleCount() const { return areas_.size(); }
  // Three per triangle, in triangle order.
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<NavArea>& areas() const { return areas_; }
  // Axis-aligned bounds of every vertex; both zero when empty.
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<NavArea> areas_;
};

}  // namespace engine
