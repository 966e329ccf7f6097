#pragma once

#include <string_view>

namespace Quorvex {

// The upgrade level of a skill as the skill objects read it: the stored level, 0 when never
// bought or when no progress record is in the scene.
class SkillLevel {
 public:
  SkillLevel() = delete;

  static int Of(std::string_view skillName);
};

}  // namespace Quorvex
