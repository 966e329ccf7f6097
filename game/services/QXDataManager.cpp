/*
 * Turns the keyed ints and strings of ADataManager into on/off settings, counters and a language
 * code. The named setting calls go through IsOn and Toggle with their own key and default, so a
 * value that was never stored behaves as its default.
 */
#include "game/services/QXDataManager.h"

#include "engine/core/Trace.h"

namespace Quorvex::Plumory {

QXDataManager::QXDataManager() : ADataManager("", 1) {}

bool QXDataManager::IsOn(std::string_view key, int defaultValue) const {
  return GetInt(key, defaultValue) == 1;
}

bool QXDataManager::Toggle(std::string_view key, int defaultValue) {
  // The flip starts from the state as read: with default 1 and nothing stored, the first toggle
  // stores 0, while a stored 2 reads as off and becomes 1.
  const bool on = !IsOn(key, defaultValue);
  SetInt(key, on ? 1 : 0);
  engine::Trace::event("setting_toggled").str("setting", key).flag("on", on);
  return on;
}

bool QXDataManager::IsSoundEffectOn() const {
  return IsOn(SOUNDEFFECT, DEFAULT_SOUNDEFFECT);
}
bool QXDataManager::IsSoundMusicOn() const {
  return IsOn(SOUNDMUSIC, DEFAULT_SOUNDMUSIC);
}
bool QXDataManager::IsVibrationOn() const {
  return IsOn(VIBRATION, DEFAULT_VIBRATION);
}
bool QXDataManager::ToggleSoundEffect() {
  return Toggle(SOUNDEFFECT, DEFAULT_SOUNDEFFECT);
}
bool QXDataManager::ToggleSoundMusic() {
  return Toggle(SOUNDMUSIC, DEFAULT_SOUNDMUSIC);
}
bool QXDataManager::ToggleVibration() {
  return Toggle(VIBRATION, DEFAULT_VIBRATION);
}

int QXDataManager::GetCount(std::string_view key) const {
  return GetInt(key, 0);
}

int QXDataManager::Increment(std::string_view key) {
  const int count = GetCount(key) + 1;
  SetInt(key, count);
  return count;
}

std::string QXDataManager::GetLanguage() const {
  return GetString(LANGUAGE, DEFAULT_LANGUAGE);
}

void QXDataManager::SetLanguage(std::string_view code) {
  SetString(LANGUAGE, code);
}

}  // namespace Quorvex::Plumory
