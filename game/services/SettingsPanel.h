#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "game/core/BackHandler.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Quorvex::Plumory {

class SettingManager;

// The settings panel the player sees: one row per toggle (sound effects, music, vibration) and a
// language row, each a button, stacked from the top of the window without gaps for the rows the
// configuration leaves out; the version line; a close button and a background that also closes.
// A toggle shows its state in words ("On" / "Off", localised) and in the tint of its icon.
// The setting manager owns what the buttons do; this only shows it and forwards taps. The back
// gesture closes it as its close button does.
class SettingsPanel : public QXBehaviour, public BackHandler {
  ENGINE_COMPONENT(SettingsPanel)

 public:
  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  void Attach(SettingManager& manager);
  // Shows the panel as the settings stand now.
  void Display();
  void Hide();
  // Shows which rows exist and what each shows now.
  void Refresh();
  void OnBack() override;

  engine::Ref<engine::Button> bSoundEffect;
  engine::Ref<engine::Button> bSoundMusic;
  engine::Ref<engine::Button> bVibration;
  engine::Ref<engine::Button> bLanguage;
  engine::Ref<engine::Button> bClose;
  engine::Ref<engine::Button> bBackground;
  engine::Ref<engine::Text> tSoundEffect;
  engine::Ref<engine::Text> tSoundMusic;
  engine::Ref<engine::Text> tVibration;
  engine::Ref<engine::Text> tLanguage;
  engine::Ref<engine::Text> tVersion;
  engine::Ref<engine::Image> iSoundEffect;
  engine::Ref<engine::Image> iSoundMusic;
  engine::Ref<engine::Image> iVibration;
  // Where the first row's centre sits in its parent (canvas units down from the anchor) and the
  // distance between two rows.
  float firstRowY = 0.0f;
  float rowSpacing = 200.0f;
  glm::vec4 onColour{0.3f, 0.75f, 0.35f, 1.0f};
  glm::vec4 offColour{0.55f, 0.55f, 0.55f, 1.0f};

 private:
  void Wire(const engine::Ref<engine::Button>& button, void (SettingManager::*action)());
  void ShowToggle(engine::Text* state, engine::Image* icon, bool on) const;
  void Stack();

  engine::Ref<SettingManager> _manager;
};

}  // namespace Quorvex::Plumory
