#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshPath.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class NavMesh;
class NavMeshAgent;
}  // namespace engine

namespace Quorvex {

// Wraps the navigation agent of an enemy: keeps it on the navigation mesh, sends it to a point
// with a fallback for unreachable destinations, and changes its walking speed for a while, the
// walk animation following when asked. Sits next to the Enemy on the same scene object.
class AgentController : public QXBehaviour {
  ENGINE_COMPONENT(AgentController)

 public:
  // Every speed asked for is walked this many times faster.
  static constexpr float SPEED_FACTOR = 1.25f;
  // The animation never plays faster than this when it follows the agent.
  static constexpr float MAX_ANIMATION_SPEED = 2.0f;
  // Sampling radii double from the first one while they are at most this, then give up.
  static constexpr float MAX_SAMPLE_RADIUS_TO_DOUBLE = 20.0f;
  static constexpr float SURFACE_SAMPLE_RADIUS = 0.3f;
  static constexpr float DESTINATION_SAMPLE_RADIUS = 0.1f;

  // Takes the agent and animator, remembers the template speed and stands the object on the mesh.
  void awake() override;
  // The template speed becomes SPEED_FACTOR times faster and is walked from now on, unless
  // SetSpeed has changed the speed already.
  void start() override;

  // The agent of the same scene object, taken when created.
  engine::NavMeshAgent* navMeshAgent() const;
  // The speed ResetSpeed restores.
  float initialSpeed() const { return _initialSpeed; }
  // Replaces the template's agent speed before the first frame (a map placing the enemy at a
  // speed of its own): the agent walks at it, and at SPEED_FACTOR times it from the first frame.
  void SetTemplateSpeed(float speed);

  // Agent speed := SPEED_FACTOR x `newSpeed`. With `includeAnimationSpeed`, the animation speed
  // becomes the new over the old agent speed, within [0, MAX_ANIMATION_SPEED]. A `duration` above
  // 0 restores, that many seconds later, the agent and animation speeds current before this call;
  // overlapping calls restore independently.
  void SetSpeed(float newSpeed, float duration, bool includeAnimationSpeed);
  void ResetSpeed();
  float GetSpeed() const;
  // Enables the agent (also after Disable), optionally resets its speed, and sends it to `target`
  // as it is now: a moving target is not followed until the next call.
  void GoTo(const glm::vec3& target, bool resetSpeed);
  // A complete path is walked; a partial one to its last corner; a destination no path reaches
  // is replaced by the nearest mesh point within the sampling radii, or the order is dropped.
  void SetDestination(const glm::vec3& destination);
  // The mesh point nearest `destination` within `distance`, doubling the radius while it is at
  // most MAX_SAMPLE_RADIUS_TO_DOUBLE; the zero vector when there is none.
  glm::vec3 FindClosestNavPoint(const glm::vec3& destination, float distance) const;
  // Moves the object onto the mesh point nearest to it. Far from any mesh (or before a mesh is
  // built) the object stays where it is rather than being thrown to the origin.
  void TpOnSurface();
  // The agent stops following the mesh until the next GoTo.
  void Disable();

  // Carries the object over the mesh as far as `velocity` takes it in `seconds` (a pull from
  // outside: the agent's own walk does not move a kinematic body that way); it slides along the
  // mesh's edges and never leaves the mesh. Its agent stands still, keeping its path, while it is
  // pulled, and walks on from where it was left at the first physics step in which nothing pulled
  // it. False, and nothing moved, when the agent is disabled or off the mesh.
  bool Pull(const glm::vec3& velocity, float seconds);
  bool isPulled() const { return _pulled; }
  // Lets the agent go once a physics step passed without a pull.
  void fixedUpdate() override;

 private:
  static float AnimationRatio(float newSpeed, float oldSpeed);
  engine::NavMesh* navMesh() const;
  void sendAgent(engine::NavMeshAgent& agent, const glm::vec3& point, const char* how);
  void Release();

  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<engine::Animator> _animator;
  engine::NavMeshPath _path;  // reused by every path request
  float _initialSpeed = 0.0f;
  bool _speedChanged = false;  // by SetSpeed, before the first frame or since
  bool _pulled = false;
  bool _pulledThisStep = false;
  bool _stoppedBeforePull = false;  // the agent's own stop, given back when it is let go
};

}  // namespace Quorvex
