/*
 * One pass at creation sets each effect on or off by comparing its index with the level, so the
 * authored states do not matter; a level outside the list turns them all off.
 */
#include "game/skills/ParalysisManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/skills/SkillLevel.h"

namespace Quorvex {

void ParalysisManager::reflect(engine::FieldVisitor& visitor) {
  visitor.field("fx", fx, "GameObject");
}

void ParalysisManager::awake() {
  QXBehaviour::awake();
  const int level = SkillLevel::Of("Paralysis");
  for (std::size_t i = 0; i < fx.size(); ++i) {
    if (engine::GameObject* effect = fx[i].get()) effect->setActive(static_cast<int>(i) == level);
  }
}

}  // namespace Quorvex
