/*
 * Reads the level once at creation, so a blast keeps its stun time for life, and passes both to
 * SkillTargets for an enemy that enters the trigger.
 */
#include "game/skills/FlashTNT.h"

#include "game/skills/SkillLevel.h"
#include "game/skills/SkillTargets.h"

namespace Quorvex {

// Level 0 and negative levels also take the last return.
float FlashTNT::StunTime(int skillLevel) {
  if (skillLevel == 1) return TIME_LEVEL_1;
  if (skillLevel == 2) return TIME_LEVEL_2;
  return TIME_OTHER;
}

void FlashTNT::awake() {
  QXBehaviour::awake();
  _skillLevel = SkillLevel::Of("Paralysis");
  _time = StunTime(_skillLevel);
}

void FlashTNT::onTriggerEnter(engine::Collider& other) {
  if (Enemy* enemy = SkillTargets::EnemyOf(other)) SkillTargets::Paralyse(*enemy, _time, _skillLevel);
}

}  // namespace Quorvex
