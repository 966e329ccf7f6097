/*
 * Handles the three ways out of a lost level, each of which ends in the Home state. Retry destroys
 * the current map without calling the game's Next, whereas Skip and Next both call it before
 * changing state. Skip does so only for an earned reward; the other two go on after an
 * interstitial.
 */
#include "game/ui/MenuLose.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/world/Map.h"

namespace Quorvex {

void MenuLose::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bRetry", bRetry, "Button");
  visitor.field("bSkip", bSkip, "Button");
  visitor.field("bNext", bNext, "Button");
}

void MenuLose::awake() {
  AMenu::awake();
  if (engine::Button* retry = bRetry.get()) retry->onClick.subscribe([this] { Retry(); });
  if (engine::Button* next = bNext.get()) next->onClick.subscribe([this] { Next(); });
  if (engine::Button* skip = bSkip.get()) skip->onClick.subscribe([this] { Skip(); });
}

void MenuLose::Display() {
  AMenu::Display();
  // Repeated at each display, so a button made visible during an earlier visit does not stay so.
  SetShown(bNext.get(), false);
}

void MenuLose::OnBack() {
  Press(bRetry.get());
}

void MenuLose::Retry() {
  TraceButton(name(), "bRetry");
  ShowInterstitial([] {
    Game* g = game();
    if (g == nullptr) return;
    if (Map* current = g->map()) current->world()->destroy(current->gameObject());
    g->setState(Game::States::Home);
  });
}

void MenuLose::Skip() {
  TraceButton(name(), "bSkip");
  ShowRewarded([](bool earned) {
    engine::Trace::event("skip").str("menu", "MenuLose").flag("rewarded", earned);
    Game* g = game();
    // Without a reward nothing changes, and the player can still choose another button.
    if (!earned || g == nullptr) return;
    g->Next(true);
    g->setState(Game::States::Home);
  });
}

void MenuLose::Next() {
  TraceButton(name(), "bNext");
  ShowInterstitial([] {
    Game* g = game();
    if (g == nullptr) return;
    g->Next(true);
    g->setState(Game::States::Home);
  });
}

}  // namespace Quorvex
