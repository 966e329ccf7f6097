#include "game/enemies/Enemy.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace Quorvex {

void Enemy::reflect(engine::FieldVisitor& visitor) {
  visitor.field("isArmor", isArmor);
  visitor.field("fxParalysis", fxParalysis, "GameObject");
}

void Enemy::ActivateEnemy() {
  isActive = true;
  engine::Trace::event("enemy_activated").str("name", gameObject().name());
}

}  // namespace Quorvex
