#include "game/ui/MenuChest.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"

namespace Quorvex {

void MenuChest::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bNext", bNext, "Button");
}

void MenuChest::awake() {
  AMenu::awake();
  LVL_RATE = 3;
  if (engine::Button* next = bNext.get()) next->onClick.subscribe([this] { Next(); });
}

void MenuChest::Next() {
  TraceButton(name(), "bNext");
  ShowInterstitial([] {
    if (Game* g = game()) g->setState(Game::States::Home);
  });
}

}  // namespace Quorvex
