/*
 * Fills a two-column grid with one cell per catalogue character and hands out random locked
 * characters for a watched advertisement. start takes the grid from the cell template's parent,
 * sets the template aside and calls BuildGrid, which clones it. An unlock runs from Unlock through
 * the advertisement callback to UnlockRandom, which writes the stored data first and then
 * refreshes the player and the button.
 */
#include "game/ui/MenuSkins.h"

#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuSkinsButton.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {
// Cells sit at the middle of their half of the grid's width.
constexpr float kColumnAnchors[2] = {0.25f, 0.75f};

// The height of a grid of `count` cells in rows of two.
float GridHeight(int count) {
  // An odd count takes one more row for its last cell: 5 cells give 2 + 1 = 3 rows, 1065 units
  // high, and 0 cells give 0.
  return static_cast<float>(count / 2 + count % 2) * MenuSkins::ROW_HEIGHT;
}

// Places cell `index` in its column and row, rows counted down from the grid's top edge.
void PlaceCell(engine::RectTransform& cell, int index) {
  // Even indices go left, odd ones right, and the half row added centres the cell in its row.
  // Index 3 lands in the right column of row 1, at y = 1.5 * 355 = 532.5.
  const float column = kColumnAnchors[index % 2];
  cell.anchorMin = {column, 0.0f};
  cell.anchorMax = {column, 0.0f};
  cell.pivot = {0.5f, 0.5f};
  cell.anchoredPosition = {0.0f, (static_cast<float>(index / 2) + 0.5f) * MenuSkins::ROW_HEIGHT};
}
}  // namespace

// _tGrid is left out on purpose: the copy must not point at the source's grid, and its own start
// finds the right one.
MenuSkins::MenuSkins(const MenuSkins& other)
    : AMenu(other),
      bBack(other.bBack),
      bUnlock(other.bUnlock),
      pfButton(other.pfButton),
      coinDisplay(other.coinDisplay),
      money(other.money) {}

void MenuSkins::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bBack", bBack, "Button");
  visitor.field("bUnlock", bUnlock, "Button");
  visitor.field("pfButton", pfButton, "MenuSkinsButton");
  visitor.field("coinDisplay", coinDisplay, "CoinDisplay");
  visitor.field("money", money);
}

engine::RectTransform* MenuSkins::grid() const {
  return _tGrid.get();
}

void MenuSkins::start() {
  MenuSkinsButton* cell = pfButton.get();
  // The parent has to be read before the template is moved below, since it is the only way the
  // grid is found.
  engine::Transform* parent = cell != nullptr ? cell->transform().parent() : nullptr;
  _tGrid = parent != nullptr ? parent->gameObject().getComponent<engine::RectTransform>() : nullptr;
  if (cell != nullptr) {
    // Out of the grid, the template takes no place among the cells but stays available for
    // BuildGrid to clone.
    cell->transform().setParent(&transform(), false);
    SetShown(cell, false);
  }
  if (engine::Button* back = bBack.get()) back->onClick.subscribe([this] { Back(); });
  if (engine::Button* unlock = bUnlock.get()) unlock->onClick.subscribe([this] { Unlock(); });
  BuildGrid();
}

void MenuSkins::BuildGrid() {
  engine::RectTransform* gridRect = _tGrid.get();
  const MenuSkinsButton* cell = pfButton.get();
  const ResourcesManager* resources = resourcesManager();
  if (gridRect == nullptr || cell == nullptr || resources == nullptr) return;
  const std::vector<Character*>& characters = resources->characters();
  const float height = GridHeight(static_cast<int>(characters.size()));
  gridRect->sizeDelta = {0.0f, height};
  // The canvas's y grows downwards: the grid hangs below its anchor, its top edge on it.
  gridRect->anchoredPosition.y = height * 0.5f;
  engine::World& w = *world();
  int index = 0;
  for (Character* c : characters) {
    engine::GameObject& copy = w.instantiate(cell->gameObject(), &gridRect->transform());
    if (engine::RectTransform* rect = copy.getComponent<engine::RectTransform>()) PlaceCell(*rect, index);
    // The template was hidden in start, so each clone is switched on here.
    copy.setActive(true);
    if (MenuSkinsButton* button = copy.getComponent<MenuSkinsButton>()) button->SetCharacter(c);
    ++index;
  }
  engine::Trace::event("skins_grid").integer("characters", index).num("height", height);
}

void MenuSkins::Display() {
  AMenu::Display();
  UpdateBtUnlock();
  DataManager* data = dataManager();
  engine::Trace::event("skins_open")
      .integer("coins", data != nullptr ? data->GetCoins() : 0)
      .str("character", data != nullptr ? data->GetCharacter() : std::string());
}

void MenuSkins::UpdateBtUnlock() {
  ResourcesManager* resources = resourcesManager();
  // The random pick serves only as a test here: null means that no character is locked.
  const bool anyLocked = resources != nullptr && resources->GetCharacterRandomLock() != nullptr;
  if (engine::Button* unlock = bUnlock.get()) unlock->setInteractable(anyLocked);
}

void MenuSkins::DisplayMoneySkins() {
  if (CoinDisplay* coins = coinDisplay.get()) coins->DisplayCoins();
}

void MenuSkins::OnBack() {
  Press(bBack.get());
}

void MenuSkins::Back() {
  TraceButton(name(), "bBack");
  ShowInterstitial([this] {
    engine::Trace::event("skins_back");
    Hide();
    Game* g = game();
    if (MenuHome* home = g != nullptr ? g->menuHome.get() : nullptr) home->UpdateUpgradeBubble();
  });
}

void MenuSkins::Unlock() {
  TraceButton(name(), "bUnlock");
  // The advertisement may outlast the menu, so the callback holds a Ref and does nothing if the
  // menu is gone or no reward was earned.
  ShowRewarded([self = engine::Ref<MenuSkins>(this)](bool earned) {
    if (MenuSkins* menu = self.get(); menu != nullptr && earned) menu->UnlockRandom();
  });
}

void MenuSkins::UnlockRandom() {
  ResourcesManager* resources = resourcesManager();
  DataManager* data = dataManager();
  // The character is drawn only now, after the reward, and a null result ends the method without a
  // change.
  const Character* c = resources != nullptr ? resources->GetCharacterRandomLock() : nullptr;
  if (c == nullptr || data == nullptr) return;
  data->UnlockCharacter(c->label);
  data->SetCharacter(c->label);
  engine::Trace::event("character_unlocked").str("character", c->label).str("by", "skins_ad");
  if (Player* p = player()) p->InitCharacter();
  // Comes after the unlock, so the button goes dead once the last locked character has been handed
  // out.
  UpdateBtUnlock();
}

}  // namespace Quorvex
