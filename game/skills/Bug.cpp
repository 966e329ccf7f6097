/*
 * Until eating starts, update picks a target every frame and steers the agent to it. Coming within
 * EAT_RANGE of the target or eating a "Fract" part sets _eatingModeStart, which ends the chase for
 * good. Eating a part also hands movement from the agent to a chain of tweened hops around the
 * target. The life timer and the loss of the target while eating both lead to EndOfLife, which
 * acts once.
 */
#include "game/skills/Bug.h"

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/skills/SkillTargets.h"
#include "game/world/Map.h"

namespace Quorvex {

void Bug::reflect(engine::FieldVisitor& visitor) {
  visitor.field("randomTarget", randomTarget);
}

void Bug::start() {
  _navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
  // Steer gives no destination until this delay has passed; the warp then puts the agent wherever
  // the bug is by that time.
  InvokeCallback(NAV_SET_DELAY, [this] {
    if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->warp(transform().position());
    _navMeshSet = true;
  });
  // Counted from start, so the wait before steering uses up part of the life.
  InvokeCallback(_timeLife, [this] { EndOfLife(); });
}

void Bug::update() {
  if (!_eatingModeStart) {
    ChooseTarget();
    Steer();
  }
  const Enemy* current = _target.get();
  if (current != nullptr &&
      glm::distance(current->transform().position(), transform().position()) <= EAT_RANGE)
    _eatingModeStart = true;
  // A target lost during the chase can be replaced by ChooseTarget, but none is chosen once eating
  // has begun.
  if (_eatingModeStart && current == nullptr) EndOfLife();
}

void Bug::ChooseTarget() {
  const Game* g = game();
  const Map* map = g != nullptr ? g->map() : nullptr;
  if (map == nullptr) return;
  const Enemy* before = _target.get();
  map->GetAllEnemiesOnStep(_live);
  std::erase_if(_live, [](const Enemy* enemy) { return !enemy->isAlive; });
  if (randomTarget) {
    if (!_live.empty())
      _target = _live[static_cast<std::size_t>(random().range(0, static_cast<int>(_live.size())))];
  } else {
    const glm::vec3 here = transform().position();
    for (Enemy* enemy : _live) {
      const Enemy* current = _target.get();
      if (current == nullptr || glm::distance(enemy->transform().position(), here) <
                                    glm::distance(current->transform().position(), here))
        _target = enemy;
    }
  }
  // The choice runs every frame, so only a change of target is traced.
  if (_target.get() != before && _target)
    engine::Trace::event("bug_target").str("bug", name()).str("enemy", _target->name());
}

void Bug::Steer() {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  const Enemy* current = _target.get();
  if (!_navMeshSet || agent == nullptr || !agent->isActiveAndEnabled() || !agent->isOnNavMesh() ||
      current == nullptr)
    return;
  agent->setDestination(current->transform().position());
}

void Bug::onTriggerEnter(engine::Collider& other) {
  Touch(other);
}

void Bug::onTriggerStay(engine::Collider& other) {
  Touch(other);
}

void Bug::Touch(engine::Collider& other) {
  if (!other.gameObject().compareTag("Fract")) return;
  // Contact time adds up over enter and stay calls, whichever part is touched. With a deltaTime of
  // 0.0625, four calls bring the timer to 0.25 and the fifth eats the part.
  if (_timer < _timerBase) {
    _timer += time().deltaTime();
    return;
  }
  world()->destroy(other.gameObject());
  _timer = 0.0f;
  EatingMode();
}

void Bug::EatingMode() {
  _eatingModeStart = true;
  // From here the tweens write the position, so the agent and gravity must not pull against them.
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setEnabled(false);
  if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setUseGravity(false);
  if (auto* collider = gameObject().getComponent<engine::Collider>()) collider->setIsTrigger(true);
  if (!_eatMoving) MoveToEat();
}

void Bug::MoveToEat() {
  const Enemy* current = _target.get();
  auto* tweens = world()->findSystem<engine::TweenManager>();
  // Stays false without a target or tween manager, so a later bite can try again; while true, it
  // stops a second chain from starting.
  _eatMoving = current != nullptr && tweens != nullptr;
  if (!_eatMoving) return;
  std::vector<engine::Transform*> points;
  SkillTargets::EatingPoints(*current, points);
  glm::vec3 point = current->transform().position();
  // Without eating points, the hops centre on the enemy's own position.
  if (!points.empty())
    point = points[static_cast<std::size_t>(random().range(0, static_cast<int>(points.size())))]->position();
  const glm::vec3 offset{random().range(-EAT_OFFSET, EAT_OFFSET), random().range(-EAT_OFFSET, EAT_OFFSET),
                         random().range(-EAT_OFFSET, EAT_OFFSET)};
  tweens->moveTo(transform(), point + offset, EAT_MOVE_TIME).onComplete([this] {
    // The integer range yields 0 or 1, so the next hop, to a newly drawn point, follows at once or
    // a second later.
    InvokeCallback(static_cast<float>(random().range(0, 2)), [this] { MoveToEat(); });
  });
}

void Bug::EndOfLife() {
  // The life timer can fire while the bug is already shrinking.
  if (_ending) return;
  _ending = true;
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr) {
    world()->destroy(gameObject());
    return;
  }
  tweens->scaleTo(transform(), 0.0f, SHRINK_TIME).onComplete([this] { world()->destroy(gameObject()); });
}

void Bug::OnDestroyNotQuitting() {
  engine::Trace::event("skill_object_destroyed").str("name", name());
  // The tween callbacks capture this bug and must not run after it is gone.
  if (auto* tweens = world()->findSystem<engine::TweenManager>()) tweens->kill(transform());
}

}  // namespace Quorvex
