#include "game/world/GenerateEnemy.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/enemies/Enemy.h"
#include "game/world/TemplateSpawner.h"

namespace Quorvex {

namespace {
constexpr float kKeepSpeed = -1.0f;
}

void GenerateEnemy::reflect(engine::FieldVisitor& visitor) {
  visitor.field("enemy", enemy);
  visitor.field("agentSpeed", agentSpeed);
  visitor.field("hasArmor", hasArmor);
}

void GenerateEnemy::awake() {
  QXBehaviour::awake();
  engine::GameObject* spawned = TemplateSpawner::SpawnInPlace(gameObject(), enemy);
  if (spawned == nullptr) return;
  if (agentSpeed != kKeepSpeed) {
    if (auto* agent = spawned->getComponentInChildren<engine::NavMeshAgent>(true))
      agent->setSpeed(agentSpeed);
  }
  if (Enemy* foe = spawned->getComponentInChildren<Enemy>(true)) foe->isArmor = hasArmor;
  transform().setParent(&spawned->transform());
  gameObject().setActive(false);
}

}  // namespace Quorvex
