#include "game/world/GenerateEnemy.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"
#include "game/world/TemplateSpawner.h"

namespace Quorvex {

namespace {
constexpr float kKeepSpeed = -1.0f;
}

void GenerateEnemy::reflect(engine::FieldVisitor& visitor) {
  visitor.assetField("enemy", enemy, engine::AssetKind::Template);
  visitor.field("agentSpeed", agentSpeed);
  visitor.field("hasArmor", hasArmor);
}

// The agent controller took the template's speed when the copy was made; it is told too, or the
// first frame would put the template's speed back.
void GenerateEnemy::setSpeed(engine::GameObject& spawned) const {
  auto* agent = spawned.getComponentInChildren<engine::NavMeshAgent>(true);
  if (agent == nullptr) return;
  if (auto* controller = agent->gameObject().getComponent<AgentController>()) {
    controller->SetTemplateSpeed(agentSpeed);
  } else {
    agent->setSpeed(agentSpeed);
  }
}

void GenerateEnemy::awake() {
  QXBehaviour::awake();
  engine::GameObject* spawned = TemplateSpawner::SpawnInPlace(gameObject(), enemy.name);
  if (spawned == nullptr) return;
  if (agentSpeed != kKeepSpeed) setSpeed(*spawned);
  if (Enemy* foe = spawned->getComponentInChildren<Enemy>(true)) foe->isArmor = hasArmor;
  transform().setParent(&spawned->transform());
  gameObject().setActive(false);
}

}  // namespace Quorvex
