#pragma once

#include <string>

#include "game/player/SkillDatas.h"

namespace Quorvex {

// One entry of the skill data registry: a skill name and its per-level tuning.
struct SkillsDictionary {
  std::string name;
  SkillDatas element;
};

}  // namespace Quorvex
