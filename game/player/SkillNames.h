#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Quorvex {

// The skill names, the one vocabulary of the jutsu: the combo table's rows, the keys of the skill
// data registry and of the persisted upgrade levels, and the character's animation triggers all
// use them. Listed in jutsu-index order; names are case-sensitive.
class SkillNames {
 public:
  SkillNames() = delete;

  static constexpr std::size_t COUNT = 23;
  static constexpr std::array<std::string_view, COUNT> ALL{
      "FireBall",       "Laser",         "Paralysis",   "Pistols", "Mutation", "InvokeBugs",
      "InvokeBugQueen", "ShootingBalls", "Shurikens",   "Resizer", "Tornado",  "FirePunch",
      "BallRaiton",     "BlackHole",     "BubbleBlast", "Katana",  "Charm",    "LineBumper",
      "DarkHands",      "KunaiRain",     "Hydrocanon",  "Boost",   "Fear"};
  // The ultimate plays under this name; it has no skill data and no upgrade level.
  static constexpr std::string_view ULTIMATE = "Ultimate";

  // The jutsu index of `name`, or none when it is not a skill name.
  static constexpr std::optional<std::size_t> IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < COUNT; ++i) {
      if (ALL[i] == name) return i;
    }
    return std::nullopt;
  }
  static constexpr bool Contains(std::string_view name) { return IndexOf(name).has_value(); }
};

}  // namespace Quorvex
