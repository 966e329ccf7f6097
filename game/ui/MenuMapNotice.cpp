/*
 * Connects the retry button of the map notice to the game's Reset, hiding the notice first.
 */
#include "game/ui/MenuMapNotice.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"

namespace Quorvex {

void MenuMapNotice::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bRetry", bRetry, "Button");
}

void MenuMapNotice::awake() {
  AMenu::awake();
  if (engine::Button* retry = bRetry.get()) retry->onClick.subscribe([this] { Retry(); });
}

void MenuMapNotice::Retry() {
  TraceButton(name(), "bRetry");
  PlayPop();
  Hide();
  // Comes after Hide, so the notice is already dismissed when the reset begins; without a game the
  // click just closes it.
  if (Game* g = game()) g->Reset();
}

}  // namespace Quorvex
