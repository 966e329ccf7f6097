/*
 * Each physics step collects the colliders within radiusPull into a fixed buffer and passes them
 * one by one to Pull, which tells enemies from props and leaves other bodies alone. The counts it
 * gathers feed a throttled trace. awake has to run before the first fixedUpdate, since it sizes
 * the buffer and sets the layer mask. On destruction, the enemies of the running step still in
 * range have their velocity cleared.
 */
#include "game/skills/BlackHole.h"

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Layers.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"
#include "game/skills/SkillTargets.h"
#include "game/world/Map.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {
// Closer than this, a prop has no usable direction to the hole, and normalising would divide by
// almost zero.
constexpr float kMinPullDistance = 0.00001f;
constexpr double kTraceInterval = 1.0;
}  // namespace

// Only the tunable fields are copied; the mask and trace time go back to their initial values, so
// the copy's first pull is traced at once.
BlackHole::BlackHole(const BlackHole& other)
    : QXBehaviour(other),
      radiusPull(other.radiusPull),
      pullForceOnDestructibles(other.pullForceOnDestructibles),
      pullRateOnEnemies(other.pullRateOnEnemies) {}

void BlackHole::reflect(engine::FieldVisitor& visitor) {
  visitor.field("radiusPull", radiusPull);
  visitor.field("pullForceOnDestructibles", pullForceOnDestructibles);
  visitor.field("pullRateOnEnemies", pullRateOnEnemies);
}

void BlackHole::awake() {
  QXBehaviour::awake();
  _cBuffer.assign(MAX_ENTITY_PULL, nullptr);
  // The complement of one bit: every layer except "Decors".
  _layerMask = ~engine::Layers::bit(engine::Layers::nameToLayer("Decors"));
}

void BlackHole::fixedUpdate() {
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::of(*world());
  if (physics == nullptr) return;
  const int found = physics->overlapSphereNonAlloc(transform().position(), radiusPull, _cBuffer.data(),
                                                   MAX_ENTITY_PULL, _layerMask);
  auto* tweens = world()->findSystem<engine::TweenManager>();
  int enemies = 0;
  int props = 0;
  for (int i = 0; i < found; ++i) Pull(*_cBuffer[static_cast<std::size_t>(i)], tweens, enemies, props);
  TracePull(enemies, props);
}

void BlackHole::Pull(engine::Collider& collider, engine::TweenManager* tweens, int& enemies, int& props) {
  engine::GameObject& object = collider.gameObject();
  engine::Rigidbody* body = object.getComponent<engine::Rigidbody>();
  if (body == nullptr) return;
  const glm::vec3 toHole = transform().position() - body->position();
  if (const Enemy* enemy = object.getComponent<Enemy>()) {
    // Not normalised, so speed follows distance: at rate 1 an enemy 8 units away gets speed 8, and
    // at 2 units speed 2, slowing as it arrives.
    const glm::vec3 velocity = toHole * pullRateOnEnemies;
    AgentController* agent = enemy->agentController();
    if (agent == nullptr || !agent->Pull(velocity, time().fixedDeltaTime())) body->setVelocity(velocity);
    ++enemies;
    return;
  }
  if (!SkillTargets::IsDestructible(object) && !SkillTargets::IsExplosive(object)) return;
  // A tween still moving the prop would compete with the force.
  if (tweens != nullptr) tweens->kill(object.transform());
  // Counted before the distance check, so a prop at the very centre is traced although it gets no
  // force.
  ++props;
  const float distance = glm::length(toHole);
  if (distance < kMinPullDistance) return;
  body->addForce(toHole / distance * pullForceOnDestructibles);
}

void BlackHole::TracePull(int enemies, int props) {
  const double now = time().time();
  // A negative _lastTrace means nothing has been traced yet and lets the first call through.
  if (_lastTrace >= 0.0 && now - _lastTrace < kTraceInterval) return;
  _lastTrace = now;
  engine::Trace::event("black_hole_pull")
      .integer("count", enemies + props)
      .integer("enemies", enemies)
      .integer("props", props);
}

void BlackHole::OnDestroyNotQuitting() {
  engine::Trace::event("skill_object_destroyed").str("name", name());
  const Game* g = game();
  const Map* map = g != nullptr ? g->map() : nullptr;
  const Step* step = map != nullptr ? map->runningStep() : nullptr;
  if (step == nullptr) return;
  const glm::vec3 centre = transform().position();
  for (Enemy* enemy : step->GetEnemies()) {
    if (glm::distance(enemy->transform().position(), centre) > radiusPull) continue;
    // Pull may have set a velocity on this body, and no later step of this hole will replace it.
    if (auto* body = enemy->gameObject().getComponent<engine::Rigidbody>())
      body->setVelocity(glm::vec3(0.0f));
  }
}

}  // namespace Quorvex
