/*
 * Steers a navigation agent and its walking speed. On creation the object is stood on the mesh,
 * and start scales the remembered speed; from then on GoTo enables the agent and hands over to
 * SetDestination, which tries a calculated path first and a nearby mesh point second. ResetSpeed
 * goes back to _initialSpeed, which SetSpeed leaves alone. Pull and fixedUpdate share flags that
 * tell whether something still drags the object. Without an agent, orders to walk and changes of
 * speed have no effect.
 */
#include "game/enemies/AgentController.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"

namespace Quorvex {

namespace {

const char* StatusName(engine::NavMeshPathStatus status) {
  switch (status) {
    case engine::NavMeshPathStatus::Complete:
      return "complete";
    case engine::NavMeshPathStatus::Partial:
      return "partial";
    case engine::NavMeshPathStatus::Invalid:
      break;
  }
  return "invalid";
}

}  // namespace

void AgentController::awake() {
  QXBehaviour::awake();
  _navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
  _animator = gameObject().getComponent<engine::Animator>();
  // Read before start scales it; without an agent the remembered speed stays 0.
  if (const engine::NavMeshAgent* agent = _navMeshAgent.get()) _initialSpeed = agent->speed();
  TpOnSurface();
}

void AgentController::start() {
  QXBehaviour::start();
  // Scaled even when SetSpeed came first, so that a later ResetSpeed still returns to the faster
  // speed. A template speed of 4 becomes 5.
  _initialSpeed *= SPEED_FACTOR;
  // A change asked for before this first frame (a paralysis of a freshly spawned enemy) stands.
  if (!_speedChanged) ResetSpeed();
}

void AgentController::SetTemplateSpeed(float speed) {
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setSpeed(speed);
  _initialSpeed = speed;
}

engine::NavMeshAgent* AgentController::navMeshAgent() const {
  return _navMeshAgent.get();
}

engine::NavMesh* AgentController::navMesh() const {
  return world() != nullptr ? world()->findSystem<engine::NavMesh>() : nullptr;
}

float AgentController::AnimationRatio(float newSpeed, float oldSpeed) {
  // A stopped agent that stays stopped keeps its animation stopped; one that starts walking
  // plays at the fastest rate.
  if (oldSpeed <= 0.0f) return newSpeed > 0.0f ? MAX_ANIMATION_SPEED : 0.0f;
  // Going from 5 to 2.5 gives 0.5; going from 5 to 15 gives 3, which is cut to 2.
  return std::clamp(newSpeed / oldSpeed, 0.0f, MAX_ANIMATION_SPEED);
}

void AgentController::SetSpeed(float newSpeed, float duration, bool includeAnimationSpeed) {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  if (agent == nullptr) return;
  engine::Animator* animator = _animator.get();
  // Both old speeds are read before anything is set, because the ratio and the delayed restore
  // need the values from before this call. With the agent at 5, a `newSpeed` of 2 for 3 seconds
  // walks at 2.5 and then returns to 5.
  const float oldSpeed = agent->speed();
  const float oldAnimationSpeed = animator != nullptr ? animator->speed() : 1.0f;
  const float speed = SPEED_FACTOR * newSpeed;
  if (includeAnimationSpeed && animator != nullptr) animator->setSpeed(AnimationRatio(speed, oldSpeed));
  agent->setSpeed(speed);
  _speedChanged = true;
  engine::Trace::event("agent_speed").str("name", name()).num("speed", speed).num("duration", duration);
  if (duration <= 0.0f) return;
  // The callback is cancelled when this object is destroyed, so capturing `this` holds; the agent
  // and animator are looked up again because either may be gone by then.
  InvokeCallback(duration, [this, oldSpeed, oldAnimationSpeed] {
    if (engine::NavMeshAgent* a = _navMeshAgent.get()) a->setSpeed(oldSpeed);
    if (engine::Animator* anim = _animator.get()) anim->setSpeed(oldAnimationSpeed);
    engine::Trace::event("agent_speed_restored").str("name", name()).num("speed", oldSpeed);
  });
}

void AgentController::ResetSpeed() {
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setSpeed(_initialSpeed);
}

float AgentController::GetSpeed() const {
  const engine::NavMeshAgent* agent = _navMeshAgent.get();
  return agent != nullptr ? agent->speed() : 0.0f;
}

void AgentController::GoTo(const glm::vec3& target, bool resetSpeed) {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  if (agent == nullptr) return;
  // Enabled before the destination is set, since Disable may have switched the agent off.
  agent->setEnabled(true);
  if (resetSpeed) ResetSpeed();
  SetDestination(target);
}

void AgentController::SetDestination(const glm::vec3& destination) {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  engine::NavMesh* mesh = navMesh();
  if (agent == nullptr || mesh == nullptr) return;
  // The old path is cleared first, so an order that ends up dropped leaves the agent without a
  // path instead of walking to its former target.
  agent->resetPath();
  // The object sits baseOffset above the agent's footing, so the path has to start that much
  // lower.
  const glm::vec3 from = transform().position() - glm::vec3(0.0f, agent->baseOffset(), 0.0f);
  if (mesh->calculatePath(from, destination, _path)) {
    if (_path.status() == engine::NavMeshPathStatus::Complete) {
      agent->setPath(_path);
      engine::Trace::event("agent_goto")
          .str("name", name())
          .str("path", "complete")
          .num("length", _path.length());
    } else if (_path.status() == engine::NavMeshPathStatus::Partial) {
      // The end of a partial path is the furthest point reached towards the destination, so the
      // agent is sent there.
      sendAgent(*agent, _path.end(), StatusName(_path.status()));
    }
    return;
  }
  const glm::vec3 closest = FindClosestNavPoint(destination, DESTINATION_SAMPLE_RADIUS);
  // The zero vector is FindClosestNavPoint's answer for no point found.
  if (closest == glm::vec3(0.0f)) {
    engine::Trace::event("agent_goto").str("name", name()).str("path", "dropped");
    return;
  }
  sendAgent(*agent, closest, "closest point");
}

void AgentController::sendAgent(engine::NavMeshAgent& agent, const glm::vec3& point, const char* how) {
  const bool sent = agent.setDestination(point);
  engine::Trace::event("agent_goto")
      .str("name", name())
      .str("path", how)
      .num("x", point.x)
      .num("y", point.y)
      .num("z", point.z)
      .integer("sent", sent ? 1 : 0);
}

glm::vec3 AgentController::FindClosestNavPoint(const glm::vec3& destination, float distance) const {
  const engine::NavMesh* mesh = navMesh();
  if (mesh == nullptr || distance <= 0.0f) return glm::vec3(0.0f);
  for (;;) {
    // The limit is tested after sampling, so the last radius tried may exceed it: from 0.1 the
    // radii run up to 12.8 and then 25.6, and from 0.3 up to 19.2 and then 38.4. A small radius
    // goes first so that a near point is found without a wide search.
    if (const std::optional<glm::vec3> point = mesh->samplePosition(destination, distance)) return *point;
    if (distance > MAX_SAMPLE_RADIUS_TO_DOUBLE) return glm::vec3(0.0f);
    distance *= 2.0f;
  }
}

void AgentController::TpOnSurface() {
  const glm::vec3 at = transform().position();
  const glm::vec3 onMesh = FindClosestNavPoint(at, SURFACE_SAMPLE_RADIUS);
  if (onMesh == glm::vec3(0.0f)) {
    engine::Trace::event("agent_off_navmesh")
        .str("name", name())
        .num("x", at.x)
        .num("y", at.y)
        .num("z", at.z);
    return;
  }
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  // An agent already on the mesh is warped, which moves it along with the object; if it is
  // missing, off the mesh or refuses the warp, the transform is set directly.
  if (agent == nullptr || !agent->isOnNavMesh() || !agent->warp(onMesh)) transform().setPosition(onMesh);
  engine::Trace::event("agent_on_surface")
      .str("name", name())
      .num("x", onMesh.x)
      .num("y", onMesh.y)
      .num("z", onMesh.z);
}

void AgentController::Disable() {
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setEnabled(false);
  engine::Trace::event("agent_disabled").str("name", name());
}

bool AgentController::Pull(const glm::vec3& velocity, float seconds) {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  if (agent == nullptr || !agent->isOnNavMesh()) return false;
  // The agent's own stop is saved on the first pull only; a later pull would read back the stop
  // set here, and Release would then leave the agent standing.
  if (!_pulled) {
    _pulled = true;
    _stoppedBeforePull = agent->isStopped();
    agent->setIsStopped(true);
    engine::Trace::event("agent_pulled").str("name", name());
  }
  _pulledThisStep = true;
  engine::Transform& body = transform();
  body.setPosition(body.position() + velocity * seconds);
  return true;
}

void AgentController::fixedUpdate() {
  // A pull since the last physics step keeps the hold for this one. The flag is then cleared, so
  // the next step without a pull releases the agent.
  if (_pulled && !_pulledThisStep) Release();
  _pulledThisStep = false;
}

void AgentController::Release() {
  _pulled = false;
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setIsStopped(_stoppedBeforePull);
  engine::Trace::event("agent_released").str("name", name());
}

}  // namespace Quorvex
