/*
 * Reads a skill's level from the data manager, falling back to 0 without one.
 */
#include "game/skills/SkillLevel.h"

#include "game/core/DataManager.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

int SkillLevel::Of(std::string_view skillName) {
  const DataManager* data = QXBehaviour::dataManager();
  return data != nullptr ? data->GetSkillLevel(skillName) : 0;
}

}  // namespace Quorvex
