/*
 * Keeps an agent's settings in range and passes all work on the mesh to the NavMesh it is attached
 * to. Enabling looks that mesh up through the world and attaches; disabling and destruction
 * detach. While mesh_ is null, requests to walk or warp return false and the remaining distance is
 * 0, so callers need no check of their own.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

namespace {
// Floor for radius and height, so that the setters store no zero or negative size: setRadius(0)
// leaves 0.01.
constexpr float kMinSize = 0.01f;
}  // namespace

// mesh_, slot_ and the path state keep their member initialisers, so a copy starts detached and
// never claims the source's slot in the crowd.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Behaviour(other),
      speed_(other.speed_),
      acceleration_(other.acceleration_),
      angularSpeed_(other.angularSpeed_),
      stoppingDistance_(other.stoppingDistance_),
      radius_(other.radius_),
      height_(other.height_),
      baseOffset_(other.baseOffset_) {}

NavMeshAgent::~NavMeshAgent() {
  // The mesh works on agents by reference, so one that is still attached must leave before its
  // memory goes.
  if (mesh_ != nullptr) mesh_->detach(*this);
}

void NavMeshAgent::reflect(FieldVisitor& visitor) {
  visitor.field("speed", speed_);
  visitor.field("acceleration", acceleration_);
  visitor.field("angularSpeed", angularSpeed_);
  visitor.field("stoppingDistance", stoppingDistance_);
  visitor.field("radius", radius_);
  visitor.field("height", height_);
  visitor.field("baseOffset", baseOffset_);
}

void NavMeshAgent::onEnable() {
  if (NavMesh* mesh = findMesh()) mesh->attach(*this);
}

void NavMeshAgent::onDisable() {
  if (mesh_ != nullptr) mesh_->detach(*this);
}

void NavMeshAgent::setSpeed(float speed) {
  speed_ = std::max(speed, 0.0f);
}

void NavMeshAgent::setAcceleration(float acceleration) {
  acceleration_ = std::max(acceleration, 0.0f);
}

void NavMeshAgent::setAngularSpeed(float degreesPerSecond) {
  angularSpeed_ = std::max(degreesPerSecond, 0.0f);
}

void NavMeshAgent::setStoppingDistance(float distance) {
  stoppingDistance_ = std::max(distance, 0.0f);
}

void NavMeshAgent::setRadius(float radius) {
  radius_ = std::max(radius, kMinSize);
}

void NavMeshAgent::setHeight(float height) {
  height_ = std::max(height, kMinSize);
}

void NavMeshAgent::setBaseOffset(float offset) {
  baseOffset_ = offset;
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
  return mesh_ != nullptr && mesh_->sendAgent(*this, target);
}

bool NavMeshAgent::setPath(const NavMeshPath& path) {
  return mesh_ != nullptr && mesh_->setAgentPath(*this, path);
}

void NavMeshAgent::resetPath() {
  if (mesh_ != nullptr)
    mesh_->clearAgentPath(*this);
  else
    dropPath();
}

void NavMeshAgent::setIsStopped(bool stopped) {
  stopped_ = stopped;
}

float NavMeshAgent::remainingDistance() const {
  return mesh_ != nullptr ? mesh_->agentRemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::warp(const glm::vec3& position) {
  return mesh_ != nullptr && mesh_->warpAgent(*this, position);
}

NavMesh* NavMeshAgent::findMesh() const {
  return world() != nullptr ? world()->findSystem<NavMesh>() : nullptr;
}

// Emptying tracedStatus_ lets the next path's status count as new even when it equals the last
// one. destination_ and velocity_ keep their values.
void NavMeshAgent::dropPath() {
  hasPath_ = false;
  pathStatus_ = NavMeshPathStatus::Invalid;
  tracedStatus_.reset();
}

}  // namespace engine
