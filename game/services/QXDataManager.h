#pragma once

#include <string>
#include <string_view>

#include "game/core/ADataManager.h"

namespace Quorvex::Plumory {

// The persistent values of the services: the player's settings, the counters of launches,
// levels and advertisements, and the language. Keys have no prefix and version 1.
class QXDataManager : public ADataManager {
  ENGINE_COMPONENT(QXDataManager)

 public:
  static constexpr std::string_view SOUNDEFFECT = "SOUNDEFFECT";
  static constexpr std::string_view SOUNDMUSIC = "SOUNDMUSIC";
  static constexpr std::string_view VIBRATION = "VIBRATION";
  static constexpr std::string_view QX_PLAYER_LAUNCH_COUNT = "QX_PLAYER_LAUNCH_COUNT";
  static constexpr std::string_view QX_PLAYER_GAME_COUNT = "QX_PLAYER_GAME_COUNT";
  static constexpr std::string_view LEVEL_PLAYED = "LEVEL_PLAYED";
  static constexpr std::string_view LEVEL_WON = "LEVEL_WON";
  static constexpr std::string_view INTERSTITIALS_NB = "INTERSTITIALS_NB";
  static constexpr std::string_view REWARDEDS_NB = "REWARDEDS_NB";
  static constexpr std::string_view LANGUAGE = "LANGUAGE";

  static constexpr int DEFAULT_SOUNDEFFECT = 1;
  static constexpr int DEFAULT_SOUNDMUSIC = 1;
  static constexpr int DEFAULT_VIBRATION = 1;
  static constexpr std::string_view DEFAULT_LANGUAGE = "EN";

  QXDataManager();

  // A setting reads as on only when its stored int is exactly 1.
  bool IsSoundEffectOn() const;
  bool IsSoundMusicOn() const;
  bool IsVibrationOn() const;
  // Store 1 when the setting was off and 0 when it was on; return the new state.
  bool ToggleSoundEffect();
  bool ToggleSoundMusic();
  bool ToggleVibration();

  // The counters (0 when never stored); Increment adds 1 and returns the new count.
  int GetCount(std::string_view key) const;
  int Increment(std::string_view key);

  // The stored language code, as stored: callers check it against the languages they have.
  std::string GetLanguage() const;
  void SetLanguage(std::string_view code);

 private:
  bool IsOn(std::string_view key, int defaultValue) const;
  bool Toggle(std::string_view key, int defaultValue);
};

}  // namespace Quorvex::Plumory
