#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"
#include "game/core/QXBehaviour.h"
#include "game/player/SkillsDictionary.h"

namespace Quorvex {

// The skill data registry: one record per jutsu, in jutsu-index order, read from the skill data
// file of the content root when created. Registered as UPGRADESMANAGER.
class UpgradesManager : public QXBehaviour {
  ENGINE_COMPONENT(UpgradesManager)

 public:
  static constexpr const char* SKILLS_FILE = "Skills/Skills.json";

  std::vector<SkillsDictionary> skillsDatas;

  void awake() override;

  // The record of the first entry named `skillName` (exact, case-sensitive); null when none is.
  const SkillDatas* GetDatas(std::string_view skillName) const;

  // The faults of the skill data file under `contentRoot`; empty when the game may start.
  [[nodiscard]] static std::vector<engine::ContentError> Validate(const std::filesystem::path& contentRoot);
};

}  // namespace Quorvex
