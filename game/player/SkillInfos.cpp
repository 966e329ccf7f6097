/*
 * Exposes a skill object's damage kind and hostage flag as named fields, and tells which kinds
 * pierce armour.
 */
#include "game/player/SkillInfos.h"

#include "engine/core/FieldVisitor.h"

namespace Quorvex {

void SkillInfos::reflect(engine::FieldVisitor& visitor) {
  visitor.field("notKillHostage", notKillHostage);
  visitor.field("type", type, SKILL_TYPE_NAMES);
}

bool SkillInfos::isArmorPen(SkillType skillType) {
  return skillType == SkillType::Mutation || skillType == SkillType::Bubble || skillType == SkillType::Charm;
}

}  // namespace Quorvex
