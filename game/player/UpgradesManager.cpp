/*
 * Loads the skill records once at awake and then answers lookups by name from that list. Validate
 * runs the same loader without an instance and keeps only the errors.
 */
#include "game/player/UpgradesManager.h"

#include "engine/assets/ContentRoot.h"
#include "engine/core/Trace.h"
#include "game/player/SkillDataLoader.h"

namespace Quorvex {

void UpgradesManager::awake() {
  QXBehaviour::awake();
  // Registered before loading, so the manager can be found even when the file is rejected;
  // GetDatas then finds no new records.
  setUpgradesManager(this);
  const std::filesystem::path file = engine::ContentRoot::resolve(SKILLS_FILE);
  SkillDataLoader::Result loaded = SkillDataLoader::loadFile(file);
  if (!loaded.ok()) {
    engine::Trace::event("skills_load_failed")
        .str("file", file.string())
        .integer("faults", static_cast<std::int64_t>(loaded.errors.size()));
    return;
  }
  skillsDatas = std::move(loaded.skills);
  engine::Trace::event("skills_loaded").integer("skills", static_cast<std::int64_t>(skillsDatas.size()));
}

// The pointer refers into skillsDatas and is invalid once that vector is changed or destroyed.
const SkillDatas* UpgradesManager::GetDatas(std::string_view skillName) const {
  for (const SkillsDictionary& entry : skillsDatas) {
    if (entry.name == skillName) return &entry.element;
  }
  engine::Trace::event("skill_data_missing").str("skill", skillName);
  return nullptr;
}

std::vector<engine::ContentError> UpgradesManager::Validate(const std::filesystem::path& contentRoot) {
  return SkillDataLoader::loadFile(contentRoot / SKILLS_FILE).errors;
}

}  // namespace Quorvex
