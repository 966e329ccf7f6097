#pragma once

#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavMesh;

// Walks its object over the NavMesh of its world.
//
// An enabled agent stands on the mesh: it is placed at its object's position (moved to the
// nearest mesh point within its height) when enabled, warped or when the mesh is rebuilt. Each
// frame it moves along its path at up to `speed`, changing velocity by at most `acceleration` per
// second, and turns its object's heading towards its direction of travel at `angularSpeed`
// degrees per second. It brakes so that it comes to rest within `stoppingDistance` of its
// destination without passing it. It writes its object's position (the mesh point plus
// `baseOffset` up); a kinematic body on the same object follows the transform. When something
// else moves the object, the agent follows along the surface of the mesh, sliding along its
// edges, so the object never leaves the mesh; `warp` is the way to jump.
//
// Agents avoid each other with the crowd of DetourCrowd: each walks its own path corridor, and the
// crowd adds velocity-obstacle avoidance and separation between agents that walk at the same
// target, and resolves their overlaps. Corridors alone would walk enemies that converge on the
// ninja through one another; the crowd keeps them apart at little cost per agent.
//
// A disabled agent leaves the crowd and its object stays exactly where it is; its path is
// dropped. Paths are computed at once, so pathPending is always false.
class NavMeshAgent final : public Behaviour {
  ENGINE_COMPONENT(NavMeshAgent)

 public:
  NavMeshAgent() = default;
  // Copies the settings (speed to baseOffset), not the walking state.
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  float speed() const { return speed_; }
  void setSpeed(float speed);
  float acceleration() const { return acceleration_; }
  void setAcceleration(float acceleration);
  // Degrees per second.
  float angularSpeed() const { return angularSpeed_; }
  void setAngularSpeed(float degreesPerSecond);
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float distance);
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  // Height of the object's origin above the mesh point the agent stands on.
  float baseOffset() const { return baseOffset_; }
  void setBaseOffset(float offset);

  // Snaps `target` to the mesh (within the agent's height) and walks there, or to the reachable
  // point closest to it. False, and no path, when there is no mesh point near `target`, when the
  // agent is off the mesh or disabled. Following a target that moves a little each frame costs a
  // short walk of the path's end, not a new search.
  bool setDestination(const glm::vec3& target);
  // Walks `path` (a Complete or Partial path from calculatePath on the current build).
  bool setPath(const NavMeshPath& path);
  // Drops the path; the agent brakes to a stop.
  void resetPath();
  // A stopped agent brakes and stands still, keeping its path; resuming walks it on.
  bool isStopped() const { return stopped_; }
  void setIsStopped(bool stopped);

  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }
  // Status of the current path; Invalid without one.
  NavMeshPathStatus pathStatus() const { return hasPath_ ? pathStatus_ : NavMeshPathStatus::Invalid; }
  // Distance left along the path to its end; 0 without a path.
  float remainingDistance() const;
  // Where the path ends (the snapped target, or the closest reachable point).
  const glm::vec3& destination() const { return destination_; }
  const glm::vec3& velocity() const { return velocity_; }
  bool isOnNavMesh() const { return slot_ >= 0; }

  // Moves the agent (and its object) to the mesh point nearest `position` (within the agent's
  // height), dropping its path. False, leaving the object where it was, when no mesh point is
  // near.
  bool warp(const glm::vec3& position);

  NavMesh* navMesh() const { return mesh_; }

 private:
  friend class NavMesh;

  NavMesh* findMesh() const;
  void dropPath();

  // Settings.
  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float baseOffset_ = 0.0f;

  // Walking state, owned with the NavMesh.
  NavMesh* mesh_ = nullptr;
  int slot_ = -1;  // index in the crowd; -1 when off the mesh
  glm::vec3 destination_{0.0f};
  glm::vec3 velocity_{0.0f};
  glm::vec3 written_{0.0f};  // the object position the agent last wrote
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::Invalid;
  std::optional<NavMeshPathStatus> tracedStatus_;  // the status last reported, none since a reset
  bool hasPath_ = false;
  bool stopped_ = false;
};

}  // namespace engine
