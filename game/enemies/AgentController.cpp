#include "game/enemies/AgentController.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshAgent.h"

namespace Quorvex {

void AgentController::awake() {
  QXBehaviour::awake();
  _navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
  _animator = gameObject().getComponent<engine::Animator>();
}

engine::NavMeshAgent* AgentController::navMeshAgent() const {
  return _navMeshAgent.get();
}

float AgentController::AnimationRatio(float newSpeed, float oldSpeed) {
  // A stopped agent that stays stopped keeps its animation stopped; one that starts walking
  // plays at the fastest rate.
  if (oldSpeed <= 0.0f) return newSpeed > 0.0f ? MAX_ANIMATION_SPEED : 0.0f;
  return std::clamp(newSpeed / oldSpeed, 0.0f, MAX_ANIMATION_SPEED);
}

void AgentController::SetSpeed(float newSpeed, float duration, bool includeAnimationSpeed) {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  if (agent == nullptr) return;
  engine::Animator* animator = _animator.get();
  const float oldSpeed = agent->speed();
  const float oldAnimationSpeed = animator != nullptr ? animator->speed() : 1.0f;
  const float speed = SPEED_FACTOR * newSpeed;
  if (includeAnimationSpeed && animator != nullptr) animator->setSpeed(AnimationRatio(speed, oldSpeed));
  agent->setSpeed(speed);
  engine::Trace::event("agent_speed").str("name", name()).num("speed", speed).num("duration", duration);
  if (duration <= 0.0f) return;
  InvokeCallback(duration, [this, oldSpeed, oldAnimationSpeed] {
    if (engine::NavMeshAgent* a = _navMeshAgent.get()) a->setSpeed(oldSpeed);
    if (engine::Animator* anim = _animator.get()) anim->setSpeed(oldAnimationSpeed);
    engine::Trace::event("agent_speed_restored").str("name", name()).num("speed", oldSpeed);
  });
}

}  // namespace Quorvex
