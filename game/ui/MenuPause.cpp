/*
 * Freezes the game while the pause panel is open by setting the world's time scale to zero and
 * pausing the sounds. Display and Hide drive this through Pause and Unpause, which share _paused
 * and _savedTimeScale. Resume simply hides the panel, and Home hands over to the in-level menu's
 * Back.
 */
#include "game/ui/MenuPause.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/MenuGame.h"

namespace Quorvex {

namespace {

// Null when the services or their sound manager are absent; the clock is then still stopped and
// restored, just without the sounds.
Plumory::SoundManager* Sounds() {
  Plumory::QXManager* services = QXBehaviour::qxManager();
  return services != nullptr ? services->soundManager() : nullptr;
}

}  // namespace

// The pause flag and the saved time scale are not taken over, so a copy never tries to undo a
// pause that the source menu made.
MenuPause::MenuPause(const MenuPause& other)
    : AMenu(other), bResume(other.bResume), bSetting(other.bSetting), bHome(other.bHome) {}

void MenuPause::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bResume", bResume, "Button");
  visitor.field("bSetting", bSetting, "Button");
  visitor.field("bHome", bHome, "Button");
}

void MenuPause::awake() {
  AMenu::awake();
  if (engine::Button* resume = bResume.get()) resume->onClick.subscribe([this] { Resume(); });
  if (engine::Button* setting = bSetting.get()) setting->onClick.subscribe([this] { Setting(); });
  if (engine::Button* home = bHome.get()) home->onClick.subscribe([this] { Home(); });
}

void MenuPause::Display() {
  AMenu::Display();
  Pause();
}

void MenuPause::Hide() {
  // Harmless on a panel that was not paused, because Unpause returns at once when _paused is
  // false.
  Unpause();
  AMenu::Hide();
}

void MenuPause::OnBack() {
  Press(bResume.get());
}

void MenuPause::Resume() {
  TraceButton(name(), "bResume");
  Hide();
}

void MenuPause::Setting() {
  TraceButton(name(), "bSetting");
  Plumory::QXManager* services = qxManager();
  if (Plumory::SettingManager* settings = services != nullptr ? services->settingManager() : nullptr)
    settings->Show();
}

// The level is left from under the panel, which the change of state then hides.
void MenuPause::Home() {
  TraceButton(name(), "bHome");
  Game* g = game();
  // This panel is not hidden here, so time stays stopped until Hide runs.
  if (MenuGame* overlay = g != nullptr ? g->menuGame.get() : nullptr) overlay->Back();
}

void MenuPause::Pause() {
  // Keeps a second Display from saving the frozen clock: with a scale of 1 the first call saves 1
  // and sets 0, and a second pass would save 0, leaving the game stuck after Unpause.
  if (_paused) return;
  _paused = true;
  engine::Time& clock = world()->time();
  _savedTimeScale = clock.timeScale();
  clock.setTimeScale(0.0f);
  if (Plumory::SoundManager* sounds = Sounds()) sounds->PauseSounds();
  engine::Trace::event("pause").str("action", "opened").num("saved_time_scale", _savedTimeScale);
}

void MenuPause::Unpause() {
  if (!_paused) return;
  _paused = false;
  world()->time().setTimeScale(_savedTimeScale);
  if (Plumory::SoundManager* sounds = Sounds()) sounds->ResumeSounds();
  engine::Trace::event("pause").str("action", "resumed").num("time_scale", _savedTimeScale);
}

}  // namespace Quorvex
