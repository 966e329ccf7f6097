/*
 * Stands between the settings panel and the services: it answers what the panel should show and
 * carries out what its buttons ask. Initialize must come first, since it stores the services and
 * finds the panel; before that the queries answer false or a fallback and the toggles do nothing.
 * A toggle checks that its button exists, changes the stored value, traces the new state and
 * refreshes the panel if visible. The state is read from the data manager each time, so no copy
 * here can go stale.
 */
#include "game/services/SettingManager.h"

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/services/I18nKeys.h"
#include "game/services/I18nManager.h"
#include "game/services/QXDataManager.h"
#include "game/services/QXManager.h"
#include "game/services/SettingsPanel.h"
#include "game/services/VibrationManager.h"

namespace Quorvex::Plumory {

namespace {
void TraceToggle(std::string_view setting, bool on) {
  engine::Trace::event("settings_toggle").str("setting", setting).flag("on", on);
}
}  // namespace

void SettingManager::Initialize(QXManager& services) {
  _services = &services;
  // Inactive objects are searched too, because the panel may be hidden at this point.
  _panel = gameObject().getComponentInChildren<SettingsPanel>(true);
  if (SettingsPanel* panel = _panel.get()) panel->Attach(*this);
}

void SettingManager::Show() {
  // Set even when no panel was found, so IsVisible() follows the requests and not what is drawn.
  _visible = true;
  engine::Trace::event("settings_panel").flag("visible", true);
  if (SettingsPanel* panel = _panel.get()) panel->Display();
}

void SettingManager::Hide() {
  _visible = false;
  engine::Trace::event("settings_panel").flag("visible", false);
  if (SettingsPanel* panel = _panel.get()) panel->Hide();
}

void SettingManager::RefreshPanel() {
  SettingsPanel* panel = _panel.get();
  // A hidden panel is left as it is; Display refreshes it when it is next shown.
  if (_visible && panel != nullptr) panel->Refresh();
}

bool SettingManager::HasSoundEffectToggle() const {
  return _services && _services->qxConfig.SoundEffect;
}

bool SettingManager::HasSoundMusicToggle() const {
  return _services && _services->qxConfig.SoundMusic;
}

bool SettingManager::HasVibrationToggle() const {
  return _services && _services->qxConfig.Vibration;
}

bool SettingManager::HasLanguageButton() const {
  const I18nManager* i18n = _services ? _services->i18nManager() : nullptr;
  // With a single table there is nothing to switch to, so the button needs at least two.
  return i18n != nullptr && i18n->Languages().size() > 1;
}

bool SettingManager::IsSoundEffectOn() const {
  const QXDataManager* data = _services ? _services->dataManager() : nullptr;
  return data != nullptr && data->IsSoundEffectOn();
}

bool SettingManager::IsSoundMusicOn() const {
  const QXDataManager* data = _services ? _services->dataManager() : nullptr;
  return data != nullptr && data->IsSoundMusicOn();
}

bool SettingManager::IsVibrationOn() const {
  const QXDataManager* data = _services ? _services->dataManager() : nullptr;
  return data != nullptr && data->IsVibrationOn();
}

std::string SettingManager::LanguageLabel() const {
  const I18nManager* i18n = _services ? _services->i18nManager() : nullptr;
  if (i18n == nullptr) return std::string(I18nManager::DEFAULT_LANGUAGE);
  const std::string name = i18n->GetString(I18nKeys::LANGUAGE_NAME);
  // Getting the key itself back counts as no name, and the language code is shown instead.
  return name != I18nKeys::LANGUAGE_NAME ? name : i18n->CurrentLanguage();
}

std::string SettingManager::VersionLine() const {
  const std::string app = _services ? _services->qxConfig.AppVersion : std::string();
  // An AppVersion of "2.3" gives "v2.3  sdk1.0.0"; without services the line is "v  sdk1.0.0".
  return "v" + app + "  sdk" + std::string(QXManager::SDK_VERSION);
}

void SettingManager::ToggleSoundEffect() {
  QXDataManager* data = _services ? _services->dataManager() : nullptr;
  if (!HasSoundEffectToggle() || data == nullptr) return;
  // The argument is evaluated first, so the value is stored, and "setting_toggled" traced by the
  // data manager, before "settings_toggle" is traced with the new state.
  TraceToggle(QXDataManager::SOUNDEFFECT, data->ToggleSoundEffect());
  RefreshPanel();
}

void SettingManager::ToggleSoundMusic() {
  QXDataManager* data = _services ? _services->dataManager() : nullptr;
  if (!HasSoundMusicToggle() || data == nullptr) return;
  TraceToggle(QXDataManager::SOUNDMUSIC, data->ToggleSoundMusic());
  RefreshPanel();
}

void SettingManager::ToggleVibration() {
  QXDataManager* data = _services ? _services->dataManager() : nullptr;
  if (!HasVibrationToggle() || data == nullptr) return;
  TraceToggle(QXDataManager::VIBRATION, data->ToggleVibration());
  // Asked for after the new state is stored, and in both directions. _services needs no test here,
  // as HasVibrationToggle() was true.
  if (VibrationManager* vibration = _services->vibrationManager()) vibration->LightImpact(0.03f, "");
  RefreshPanel();
}

void SettingManager::NextLanguage() {
  if (!HasLanguageButton()) return;
  // HasLanguageButton() has just shown that both pointers are set, so they are dereferenced
  // without a test.
  I18nManager& i18n = *_services->i18nManager();
  // A copy, taken before the switch so that the trace can still name the old code.
  const std::string before = i18n.CurrentLanguage();
  i18n.NextLanguage();
  engine::Trace::event("language_changed").str("from", before).str("to", i18n.CurrentLanguage());
  RefreshPanel();
}

}  // namespace Quorvex::Plumory
