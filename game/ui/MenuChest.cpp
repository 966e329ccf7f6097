#include "game/ui/MenuChest.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/core/Trace.h"
#include "game/core/Game.h"
#include "game/ui/Bonuses.h"
#include "game/ui/MenuHome.h"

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

void MenuChest::SetBonuses() {
  Game* g = game();
  BonusManager* registry = g != nullptr ? g->bonusManager.get() : nullptr;
  if (registry == nullptr) return;
  MenuHome* home = g->menuHome.get();
  Bonuses* panel = home != nullptr ? home->bonuses.get() : nullptr;
  for (std::size_t index = 0; index < _bonusList.size(); ++index) {
    if (!_bonusList[index]) continue;
    const auto bonus = static_cast<BonusManager::Bonus>(index);
    if (panel != nullptr) panel->SetActive();
    registry->SetBonus(bonus);
    _bonusList[index] = false;
    engine::Trace::event("chest_bonus_registered").str("bonus", BonusManager::BonusNames()[index]);
  }
}

}  // namespace Quorvex
