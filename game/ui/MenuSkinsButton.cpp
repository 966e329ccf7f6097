/*
 * Shows one character of the skins grid and lets the player select or buy it. SetCharacter binds
 * the cell and must come first, since clicks and Refresh do nothing without a character. Refresh
 * then reads the lock and the selection from the DataManager every frame, so Select and Payment
 * change the data and the cells follow by themselves.
 */
#include "game/ui/MenuSkinsButton.h"

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuSkins.h"

namespace Quorvex {

namespace {
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

// The character and the price label are left out; each copy needs its own SetCharacter call, as
// MenuSkins::BuildGrid makes.
MenuSkinsButton::MenuSkinsButton(const MenuSkinsButton& other)
    : AMenu(other),
      bt(other.bt),
      iCost(other.iCost),
      iButton(other.iButton),
      iIcon(other.iIcon),
      iLock(other.iLock),
      colorActive(other.colorActive) {}

void MenuSkinsButton::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bt", bt, "Button");
  visitor.field("iCost", iCost, "Button");
  visitor.field("iButton", iButton, "Image");
  visitor.field("iIcon", iIcon, "Image");
  visitor.field("iLock", iLock, "Image");
  visitor.field("colorActive", colorActive);
}

void MenuSkinsButton::awake() {
  AMenu::awake();
  if (engine::Button* select = bt.get()) select->onClick.subscribe([this] { Select(); });
  if (engine::Button* buy = iCost.get()) {
    buy->onClick.subscribe([this] {
      // The character is read at the click, not at the subscription, because awake can run before
      // SetCharacter.
      if (const Character* c = _character.get()) Payment(c->label);
    });
  }
}

Character* MenuSkinsButton::character() const {
  return _character.get();
}

engine::Text* MenuSkinsButton::priceText() const {
  return _tPrice.get();
}

void MenuSkinsButton::update() {
  // Selecting one character has to repaint the cell that was selected before; polling spares the
  // cells from knowing each other.
  Refresh();
}

void MenuSkinsButton::SetCharacter(Character* c) {
  const engine::Button* buy = iCost.get();
  _tPrice = buy != nullptr ? buy->gameObject().getComponentInChildren<engine::Text>(true) : nullptr;
  _character = c;
  if (engine::Image* icon = iIcon.get(); icon != nullptr && c != nullptr) icon->sprite = c->sprite;
  // A starting state only: the buy button shows until Refresh has looked up whether the character
  // is unlocked.
  SetShown(buy, true);
  SetShown(iLock.get(), false);
  if (engine::Text* price = _tPrice.get(); price != nullptr && c != nullptr)
    price->text = std::to_string(c->cost);
}

void MenuSkinsButton::Refresh() {
  const Character* c = _character.get();
  DataManager* data = dataManager();
  if (c == nullptr || data == nullptr) return;
  const bool unlocked = data->IsUnlockCharacter(c->label);
  if (engine::Button* select = bt.get()) select->setInteractable(unlocked);
  SetShown(iLock.get(), false);
  SetShown(iCost.get(), !unlocked);
  engine::Image* background = iButton.get();
  // Among unlocked cells the selected one gets colorActive and the others turn white. A locked
  // cell keeps the colour it had.
  if (unlocked && background != nullptr)
    background->color = data->GetCharacter() == c->label ? colorActive : kWhite;
}

// Does not test the lock itself; it relies on Refresh keeping bt interactable for unlocked
// characters alone.
void MenuSkinsButton::Select() {
  const Character* c = _character.get();
  DataManager* data = dataManager();
  if (c == nullptr || data == nullptr) return;
  TraceButton(name(), "bt");
  data->SetCharacter(c->label);
  engine::Trace::event("skin_select").str("character", c->label);
  if (Game* g = game()) g->Reset();
}

// The price comes from the bound character and the unlock from the label, so both must name the
// same character, as the handler in awake ensures.
void MenuSkinsButton::Payment(std::string_view label) {
  const Character* c = _character.get();
  DataManager* data = dataManager();
  if (c == nullptr || data == nullptr) return;
  TraceButton(name(), "iCost");
  const int coins = data->GetCoins();
  // An exact amount is enough: at a cost of 500, 500 coins buy the character and leave 0, while
  // 499 are refused with nothing changed.
  if (coins < c->cost) {
    engine::Trace::event("skin_buy_refused")
        .str("character", label)
        .integer("cost", c->cost)
        .integer("coins", coins);
    return;
  }
  data->SetCoins(coins - c->cost);
  Game* g = game();
  MenuSkins* skins = g != nullptr ? g->menuSkins.get() : nullptr;
  // Comes after SetCoins, so the counter shows the reduced amount.
  if (CoinDisplay* display = skins != nullptr ? skins->coinDisplay.get() : nullptr) display->DisplayCoins();
  data->UnlockCharacter(label);
  data->SetCharacter(label);
  engine::Trace::event("skin_buy")
      .str("character", label)
      .integer("cost", c->cost)
      .integer("coins", data->GetCoins());
  // Needs the selection made above, since InitCharacter is not told which character to use.
  if (Player* p = player()) p->InitCharacter();
  SetShown(iCost.get(), false);
  // Buying the last locked character leaves nothing for the advertisement to unlock.
  if (skins != nullptr) skins->UpdateBtUnlock();
}

}  // namespace Quorvex
