/*
 * Shows the settings as the SettingManager reports them and sends button clicks back to it. The
 * buttons are subscribed once, in awake, while the manager arrives through Attach and is looked up
 * again at each click, so the two may come in either order. Display makes the panel active and
 * calls Refresh, which reads every state afresh from the manager; no setting is kept here. Until a
 * manager is attached, Refresh changes nothing and the wired clicks do nothing.
 */
#include "game/services/SettingsPanel.h"

#include <string>
#include <string_view>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/I18nKeys.h"
#include "game/services/I18nManager.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"

namespace Quorvex::Plumory {

namespace {
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.get()) b->gameObject().setActive(shown);
}

// Looks the services up on each call, so a changed language shows at the next Refresh. Without
// services or a language manager the key itself is returned, and the label is still not blank.
std::string Localised(std::string_view key) {
  const QXManager* services = QXManager::instance.get();
  const I18nManager* i18n = services != nullptr ? services->i18nManager() : nullptr;
  return i18n != nullptr ? i18n->GetString(key) : std::string(key);
}
}  // namespace

void SettingsPanel::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bSoundEffect", bSoundEffect, "Button");
  visitor.field("bSoundMusic", bSoundMusic, "Button");
  visitor.field("bVibration", bVibration, "Button");
  visitor.field("bLanguage", bLanguage, "Button");
  visitor.field("bClose", bClose, "Button");
  visitor.field("bBackground", bBackground, "Button");
  visitor.field("tSoundEffect", tSoundEffect, "Text");
  visitor.field("tSoundMusic", tSoundMusic, "Text");
  visitor.field("tVibration", tVibration, "Text");
  visitor.field("tLanguage", tLanguage, "Text");
  visitor.field("tVersion", tVersion, "Text");
  visitor.field("iSoundEffect", iSoundEffect, "Image");
  visitor.field("iSoundMusic", iSoundMusic, "Image");
  visitor.field("iVibration", iVibration, "Image");
  visitor.field("firstRowY", firstRowY);
  visitor.field("rowSpacing", rowSpacing);
  visitor.field("onColour", onColour);
  visitor.field("offColour", offColour);
}

// Goes through the button's click, so it ends in the action wired in awake, SettingManager::Hide.
// Without a close button it does nothing.
void SettingsPanel::OnBack() {
  if (engine::Button* close = bClose.get()) close->click();
}

void SettingsPanel::Attach(SettingManager& manager) {
  _manager = &manager;
}

// Wire adds a subscription and replaces none: wiring a toggle twice would flip its setting twice
// per tap and leave it unchanged.
void SettingsPanel::awake() {
  QXBehaviour::awake();
  Wire(bSoundEffect, &SettingManager::ToggleSoundEffect);
  Wire(bSoundMusic, &SettingManager::ToggleSoundMusic);
  Wire(bVibration, &SettingManager::ToggleVibration);
  Wire(bLanguage, &SettingManager::NextLanguage);
  Wire(bClose, &SettingManager::Hide);
  Wire(bBackground, &SettingManager::Hide);
}

void SettingsPanel::Wire(const engine::Ref<engine::Button>& button, void (SettingManager::*action)()) {
  engine::Button* b = button.get();
  if (b == nullptr) return;
  b->onClick.subscribe([this, action] {
    if (SettingManager* manager = _manager.get()) (manager->*action)();
  });
}

void SettingsPanel::Display() {
  gameObject().setActive(true);
  Refresh();
}

// Only switches the object off. The close button and the background are wired to
// SettingManager::Hide instead, because the manager keeps its own visible flag.
void SettingsPanel::Hide() {
  gameObject().setActive(false);
}

void SettingsPanel::Refresh() {
  const SettingManager* manager = _manager.get();
  if (manager == nullptr) return;
  SetShown(bSoundEffect, manager->HasSoundEffectToggle());
  SetShown(bSoundMusic, manager->HasSoundMusicToggle());
  SetShown(bVibration, manager->HasVibrationToggle());
  SetShown(bLanguage, manager->HasLanguageButton());
  // Hidden rows are filled in as well, so a row's state never depends on whether it is shown.
  ShowToggle(tSoundEffect.get(), iSoundEffect.get(), manager->IsSoundEffectOn());
  ShowToggle(tSoundMusic.get(), iSoundMusic.get(), manager->IsSoundMusicOn());
  ShowToggle(tVibration.get(), iVibration.get(), manager->IsVibrationOn());
  if (engine::Text* language = tLanguage.get()) language->text = manager->LanguageLabel();
  if (engine::Text* version = tVersion.get()) version->text = manager->VersionLine();
  // Must follow the SetShown calls, since Stack gives a place only to rows that are active.
  Stack();
}

void SettingsPanel::ShowToggle(engine::Text* state, engine::Image* icon, bool on) const {
  if (state != nullptr) state->text = Localised(on ? I18nKeys::ON : I18nKeys::OFF);
  if (icon != nullptr) icon->color = on ? onColour : offColour;
}

// The rows that exist, one under the other from firstRowY.
void SettingsPanel::Stack() {
  // With firstRowY 0, rowSpacing 200 and the vibration row hidden, sound effects sit at 0, music
  // at 200 and language at 400.
  float y = firstRowY;
  for (const engine::Ref<engine::Button>* row : {&bSoundEffect, &bSoundMusic, &bVibration, &bLanguage}) {
    engine::Button* button = row->get();
    if (button == nullptr || !button->gameObject().activeSelf()) continue;
    // Only y is written, so a row keeps its horizontal place. A row without a RectTransform is not
    // moved but still uses up its step.
    if (auto* rect = button->gameObject().getComponent<engine::RectTransform>()) rect->anchoredPosition.y = y;
    y += rowSpacing;
  }
}

}  // namespace Quorvex::Plumory
