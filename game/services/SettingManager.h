#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

class QXManager;
class SettingsPanel;

// The settings panel of the services: its visibility, which of its buttons exist, what they
// show and what they do. The sound, music and vibration toggles exist only when the matching
// switch of the configuration is on, the language button only when there is more than one
// language table. What the player sees is the SettingsPanel below this object, when there is one.
// Traced as "settings_panel" (shown or hidden), "settings_toggle" (the setting and its new state)
// and "language_changed" (the codes before and after).
class SettingManager : public QXBehaviour {
  ENGINE_COMPONENT(SettingManager)

 public:
  // Finds the panel below this object and hands it this manager.
  void Initialize(QXManager& services);

  void Show();
  // The close button and the background.
  void Hide();
  bool IsVisible() const { return _visible; }

  bool HasSoundEffectToggle() const;
  bool HasSoundMusicToggle() const;
  bool HasVibrationToggle() const;
  bool HasLanguageButton() const;

  // What the toggles show: the stored settings.
  bool IsSoundEffectOn() const;
  bool IsSoundMusicOn() const;
  bool IsVibrationOn() const;
  // Shown on the language button: the name of the current language in that language, or its
  // code when its table names none.
  std::string LanguageLabel() const;
  // "v" + application version + "  sdk" + services version.
  std::string VersionLine() const;

  // Each flips its stored setting when its toggle exists; the vibration toggle also plays a
  // light pulse.
  void ToggleSoundEffect();
  void ToggleSoundMusic();
  void ToggleVibration();
  // Switches to the next language table when the language button exists.
  void NextLanguage();

 private:
  void RefreshPanel();

  engine::Ref<QXManager> _services;
  engine::Ref<SettingsPanel> _panel;
  bool _visible = false;
};

}  // namespace Quorvex::Plumory
