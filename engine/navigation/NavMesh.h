#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Layers.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class GameObject;
class NavMeshAgent;
class NavMeshGeometry;
class World;

// The navigation mesh of a world and the crowd of agents walking on it.
//
// It is built from world-space triangles (`build`) or from the static colliders under a root
// object (`buildFromStaticGeometry`), again each time a map loads; a build replaces the previous
// mesh and puts every enabled agent back on the new one at its object's position. Queries:
// nearest-point sampling and paths with their status and corners.
//
// It moves its agents in the Input phase, at the start of each frame after input is read: the
// fixed steps that follow see kinematic bodies where their agents now stand, and behaviours'
// updates read positions, velocities and remaining distances of this frame. Paths are computed at
// once when asked, so a destination set in an update is walked from the next frame on.
//
// It registers itself with its world (find it with World::findSystem<NavMesh>()) and must not
// outlive it.
class NavMesh final : public FrameSystem {
 public:
  explicit NavMesh(World& world, const NavMeshSettings& settings = {});
  ~NavMesh() override;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  static constexpr FramePhase kPhase = FramePhase::Input;

  // Replaces the mesh with one built from `geometry`; false (and no mesh) when nothing walkable
  // came out of it.
  bool build(const NavMeshGeometry& geometry);
  // Builds from the enabled, solid static colliders (no Rigidbody; triggers left out) of `root`
  // and its active descendants whose layer is in `layerMask`, read from the world's PhysicsWorld.
  bool buildFromStaticGeometry(const GameObject& root, std::uint32_t layerMask = Layers::kAll);
  // Drops the mesh; agents stay where they are, off the mesh, until the next build.
  void clear();

  bool isBuilt() const;
  int polygonCount() const;
  // Changes with every build and clear; a path belongs to the build it was computed on.
  std::uint32_t version() const { return version_; }
  const NavMeshSettings& settings() const { return settings_; }

  // The point of the mesh nearest to `point`, if one lies within `maxDistance`.
  std::optional<glm::vec3> samplePosition(const glm::vec3& point, float maxDistance) const;
  // A path from `from` to `to`, each end first moved to the nearest mesh point within the agent
  // height of the settings. True when the path is Complete or Partial; a Partial path ends at the
  // reachable point closest to `to`. False and Invalid otherwise.
  bool calculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;

  // Agents placed on the mesh.
  int agentCount() const;

  void tick(World& world, FramePhase phase) override;

 private:
  friend class NavMeshAgent;
  struct Impl;

  // Called by NavMeshAgent.
  void attach(NavMeshAgent& agent);
  void detach(NavMeshAgent& agent);
  bool warpAgent(NavMeshAgent& agent, const glm::vec3& position);
  bool sendAgent(NavMeshAgent& agent, const glm::vec3& target);
  bool setAgentPath(NavMeshAgent& agent, const NavMeshPath& path);
  void clearAgentPath(NavMeshAgent& agent);
  float agentRemainingDistance(const NavMeshAgent& agent) const;

  bool replaceMesh(std::vector<std::uint8_t> data, int polygons);
  void placeAll();
  bool place(NavMeshAgent& agent, const glm::vec3& position);
  void removeFromCrowd(NavMeshAgent& agent);
  bool moveAgentTarget(NavMeshAgent& agent, const glm::vec3& target);
  void traceAgentPath(NavMeshAgent& agent);
  float brakingSpeed(NavMeshAgent& agent, float dt);
  void followTransform(NavMeshAgent& agent);
  void writePosition(NavMeshAgent& agent, const glm::vec3& meshPoint);
  void turn(NavMeshAgent& agent, float dt);

  World& world_;
  NavMeshSettings settings_;
  std::unique_ptr<Impl> impl_;
  std::uint32_t version_ = 0;
};

}  // namespace engine
