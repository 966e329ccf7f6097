#pragma once

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace Quorvex {

class CoinDisplay;
class MenuSkinsButton;

// The skins screen: every character of the catalogue in a grid of two columns, built from the
// cell template when the screen first starts; a button that unlocks a random locked character
// for a rewarded advertisement, the coin counter and a back button.
class MenuSkins : public AMenu {
  ENGINE_COMPONENT(MenuSkins)

 public:
  // Canvas units per row of two cells.
  static constexpr float ROW_HEIGHT = 355.0f;

  MenuSkins() = default;
  // A copy (template instantiation) has not built its grid yet.
  MenuSkins(const MenuSkins& other);

  engine::Ref<engine::Button> bBack;
  engine::Ref<engine::Button> bUnlock;
  engine::Ref<MenuSkinsButton> pfButton;
  engine::Ref<CoinDisplay> coinDisplay;
  int money = 0;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;

  void Display() override;
  // Back returns home as bBack does.
  void OnBack() override;
  // bUnlock is interactable while at least one character is locked.
  void UpdateBtUnlock();
  void DisplayMoneySkins();

  // The grid the cells were built in: the parent the cell template had.
  engine::RectTransform* grid() const;

 private:
  void BuildGrid();
  void Back();
  void Unlock();
  void UnlockRandom();

  engine::Ref<engine::RectTransform> _tGrid;
};

}  // namespace Quorvex
