#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// Complete: the path reaches the requested end. Partial: the end cannot be reached; the path ends
// at the reachable point closest to it. Invalid: no path (an end off the mesh, or no mesh).
enum class NavMeshPathStatus { Complete, Partial, Invalid };

// A path over the navigation mesh: its status and its corners (the straight path, from the start
// to the end). Filled by NavMesh::calculatePath; given to an agent with NavMeshAgent::setPath.
// Reusing one path object for many queries does not allocate once its buffers have grown.
class NavMeshPath {
 public:
  NavMeshPath();
  // A copy has the buffers of a new path, whatever the size of the original's.
  NavMeshPath(const NavMeshPath& other);
  NavMeshPath& operator=(const NavMeshPath& other) = default;

  NavMeshPathStatus status() const { return status_; }
  const std::vector<glm::vec3>& corners() const { return corners_; }
  // Length of the corner polyline; 0 for an invalid path.
  float length() const;
  // The last corner (the end the path reaches); the zero vector for an invalid path.
  glm::vec3 end() const;
  void clear();

 private:
  friend class NavMesh;
  std::vector<glm::vec3> corners_;
  std::vector<std::uint32_t> polygons_;  // the corridor the corners run through
  glm::vec3 requestedEnd_{0.0f};
  std::uint32_t meshVersion_ = 0;  // the build the polygons belong to
  NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
};

}  // namespace engine
