#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace Quorvex {

// Wraps the navigation agent of an enemy: changes its walking speed for a while, the walk
// animation following when asked. Sits next to the Enemy on the same scene object.
class AgentController : public QXBehaviour {
  ENGINE_COMPONENT(AgentController)

 public:
  // Every speed asked for is walked this many times faster.
  static constexpr float SPEED_FACTOR = 1.25f;
  // The animation never plays faster than this when it follows the agent.
  static constexpr float MAX_ANIMATION_SPEED = 2.0f;

  void awake() override;

  // The agent of the same scene object, taken when created.
  engine::NavMeshAgent* navMeshAgent() const;

  // Agent speed := SPEED_FACTOR x `newSpeed`. With `includeAnimationSpeed`, the animation speed
  // becomes the new over the old agent speed, within [0, MAX_ANIMATION_SPEED]. A `duration` above
  // 0 restores, that many seconds later, the agent and animation speeds current before this call;
  // overlapping calls restore independently.
  void SetSpeed(float newSpeed, float duration, bool includeAnimationSpeed);

 private:
  static float AnimationRatio(float newSpeed, float oldSpeed);

  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<engine::Animator> _animator;
};

}  // namespace Quorvex
