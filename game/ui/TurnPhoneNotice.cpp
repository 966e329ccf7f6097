/*
 * Polls the screen size on every update and acts only when it disagrees with _shown, so one hold
 * of the world's time is matched by one release. Width must exceed height: 800 by 800 counts as
 * upright. Disabling the component also ends a notice that is showing.
 */
#include "game/ui/TurnPhoneNotice.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/ui/InputGate.h"
#include "game/ui/MenuGame.h"

namespace Quorvex {

// _shown is not copied: the copy has taken no hold on time, so it must not release one.
TurnPhoneNotice::TurnPhoneNotice(const TurnPhoneNotice& other) : QXBehaviour(other), panel(other.panel) {}

void TurnPhoneNotice::reflect(engine::FieldVisitor& visitor) {
  visitor.field("panel", panel, "GameObject");
}

void TurnPhoneNotice::awake() {
  QXBehaviour::awake();
  if (engine::GameObject* shown = panel.get()) shown->setActive(false);
}

void TurnPhoneNotice::update() {
  const bool landscape = engine::Screen::width() > engine::Screen::height();
  if (landscape && !_shown) Show();
  if (!landscape && _shown) HideNotice();
}

// Gives back the hold on time even while the screen is still wide.
void TurnPhoneNotice::onDisable() {
  if (_shown) HideNotice();
}

void TurnPhoneNotice::Show() {
  // Goes before the panel is activated, since PauseTheLevel asks whether input still reaches the
  // overlay.
  PauseTheLevel();
  _shown = true;
  world()->time().hold();
  if (engine::GameObject* shown = panel.get()) shown->setActive(true);
  engine::Trace::event("turn_notice").flag("shown", true);
}

void TurnPhoneNotice::HideNotice() {
  _shown = false;
  world()->time().release();
  if (engine::GameObject* shown = panel.get()) shown->setActive(false);
  engine::Trace::event("turn_notice").flag("shown", false);
}

// As when the player leaves the window: the in-game overlay, when nothing covers it, opens the
// pause panel.
void TurnPhoneNotice::PauseTheLevel() {
  const Game* g = game();
  MenuGame* overlay = g != nullptr && g->state() == Game::States::Playing ? g->menuGame.get() : nullptr;
  if (overlay != nullptr && overlay->IsDisplayed() && InputGate::Reaches(*overlay)) overlay->OnBack();
}

}  // namespace Quorvex
