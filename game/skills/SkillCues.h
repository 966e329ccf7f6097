#pragma once

#include <array>
#include <string_view>

namespace Quorvex {

// Plays the character's sound cues that skill objects trigger ("PlayExplosionSimple",
// "PlayKunaiRain", ...): each names an operation of the player's SoundCharacter.
class SkillCues {
 public:
  SkillCues() = delete;

  // Traced as "skill_cue"; asks the sound cues on the player's object to play `cue`.
  static void Play(std::string_view cue);
  // The cues that belong to an explosion of the catalogue, in playing order; empty entries for
  // what it lacks (every entry for a name outside the table).
  static std::array<std::string_view, 2> ExplosionCues(std::string_view explosionName);
  static void PlayExplosionCues(std::string_view explosionName);
};

}  // namespace Quorvex
