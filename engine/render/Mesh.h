#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// The shapes a MeshRenderer draws, each built once and shared. Sizes in metres before scaling:
// Box a 1 m cube; Sphere 1 m across; Capsule and Cylinder 1 m across and 2 m tall; Plane 1 × 1 m
// facing +y; Cone 1 m across at its base and 1 m tall, apex up; Hand an open hand about 1 m long
// with fingers towards +y and the palm facing +z; Crate a 1 m box with a raised frame on its
// edges; Barrel a 1 m tall, 0.8 m wide cask with two hoops. Every shape is centred on its origin.
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Cone, Hand, Crate, Barrel };

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  // Where the vertex goes at morph weight 1, relative to its position: the middle of the shape
  // swells sideways (a belly), the top and bottom stay.
  glm::vec3 morph{0.0f};
};

// A triangle list, counter-clockwise seen from outside.
class Mesh {
 public:
  static constexpr std::array<std::string_view, 9> kKindNames{
      "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Cone", "Hand", "Crate", "Barrel"};

  static const Mesh& get(MeshKind kind);

  std::span<const MeshVertex> vertices() const { return vertices_; }
  glm::vec3 boundsMin() const { return min_; }
  glm::vec3 boundsMax() const { return max_; }

 private:
  friend class MeshBuilder;
  std::vector<MeshVertex> vertices_;
  glm::vec3 min_{0.0f};
  glm::vec3 max_{0.0f};
};

}  // namespace engine
