#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

class NavMeshGeometry;

// How a navigation mesh is built. Lengths in metres, angles in degrees. The defaults suit
// characters of about 0.5 m radius and 2 m height that climb 0.35 m steps and 45 degree slopes.
struct NavMeshSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.35f;
  float agentMaxSlope = 45.0f;
  // Voxel size: horizontal and vertical. A slope rises 2 × cellSize × tan(slope) across the two
  // cells around a voxel, and that may not exceed the climb: 0.17 m cells keep 45° walkable.
  float cellSize = 0.17f;
  float cellHeight = 0.05f;
  // Walkable islands smaller than this area (m²) are dropped; regions smaller than the merge area
  // are merged into their neighbours.
  float minRegionArea = 1.0f;
  float mergeRegionArea = 16.0f;
  float maxEdgeLength = 12.0f;
  float maxEdgeError = 1.3f;
  // Height detail: sample spacing (at least one cell) and the largest height error it may leave.
  float detailSampleDistance = 1.2f;
  float detailSampleMaxError = 0.1f;
};

// The outcome of a build: the mesh data (opaque bytes for NavMesh) and what was made of it.
struct NavMeshBuildResult {
  std::vector<std::uint8_t> data;
  int polygonCount = 0;
  int vertexCount = 0;
  int walkableTriangleCount = 0;
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
  // Empty on success; otherwise why nothing was built.
  std::string error;

  bool ok() const { return error.empty(); }
};

// Voxelises world-space triangles and turns their walkable surface into one polygon mesh with
// height detail (a single tile).
class NavMeshBuilder {
 public:
  explicit NavMeshBuilder(const NavMeshSettings& settings = {}) : settings_(settings) {}

  NavMeshBuildResult build(const NavMeshGeometry& geometry) const;
  const NavMeshSettings& settings() const { return settings_; }

 private:
  NavMeshSettings settings_;
};

}  // namespace engine
