/*
 * Holds a path's corners and polygons in buffers reserved up front, so refilling or clearing a
 * path reuses their memory.
 */
#include "engine/navigation/NavMeshPath.h"

#include <glm/geometric.hpp>

namespace engine {

namespace {
constexpr std::size_t kReservedCorners = 64;
constexpr std::size_t kReservedPolygons = 256;
}  // namespace

NavMeshPath::NavMeshPath() {
  corners_.reserve(kReservedCorners);
  polygons_.reserve(kReservedPolygons);
}

// Delegating reserves the buffers before the assignment fills them; a defaulted copy would not
// carry over the spare capacity.
NavMeshPath::NavMeshPath(const NavMeshPath& other) : NavMeshPath() {
  *this = other;
}

float NavMeshPath::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < corners_.size(); ++i) total += glm::distance(corners_[i - 1], corners_[i]);
  return total;
}

glm::vec3 NavMeshPath::end() const {
  return corners_.empty() ? glm::vec3(0.0f) : corners_.back();
}

void NavMeshPath::clear() {
  corners_.clear();
  polygons_.clear();
  requestedEnd_ = glm::vec3(0.0f);
  meshVersion_ = 0;
  status_ = NavMeshPathStatus::Invalid;
}

}  // namespace engine
