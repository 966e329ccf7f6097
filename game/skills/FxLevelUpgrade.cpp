/*
 * At creation, uses the level of the skill that the subclass names as an index into three effects.
 */
#include "game/skills/FxLevelUpgrade.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/skills/SkillLevel.h"

namespace Quorvex {

void FxLevelUpgrade::reflect(engine::FieldVisitor& visitor) {
  visitor.field("fxUp1", fxUp1, "Transform");
  visitor.field("fxUp2", fxUp2, "Transform");
  visitor.field("fxUp3", fxUp3, "Transform");
}

void FxLevelUpgrade::awake() {
  QXBehaviour::awake();
  // The order of this array is the mapping from level to effect.
  const engine::Ref<engine::Transform>* byLevel[] = {&fxUp1, &fxUp2, &fxUp3};
  const int level = SkillLevel::Of(SkillName());
  // Keeps the index inside the three entries; other levels change nothing.
  if (level < 0 || level > 2) return;
  if (engine::Transform* effect = byLevel[level]->get()) effect->gameObject().setActive(true);
}

}  // namespace Quorvex
