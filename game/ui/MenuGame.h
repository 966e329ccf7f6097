#pragma once

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace Quorvex {

class CoinDisplay;

// The in-game overlay: the row of hand-sign buttons, back and skip, the special-skill buttons,
// the coins, the tutorial finger and the ultimate's panels.
class MenuGame : public AMenu {
  ENGINE_COMPONENT(MenuGame)

 public:
  MenuGame() = default;
  // A copy (template instantiation) starts with the ultimate not running.
  MenuGame(const MenuGame& other);

  // Parent of the player's hand-sign buttons.
  engine::Ref<engine::Transform> ActionsPanel;
  engine::Ref<engine::Button> bBack;
  engine::Ref<engine::Button> bSkip;
  engine::Ref<engine::Button> bMeteor;
  engine::Ref<engine::Button> bIceBall;
  engine::Ref<engine::Button> bGift;
  engine::Ref<engine::Button> bEdoTensei;
  engine::Ref<engine::Button> bChains;
  // The control that starts the ultimate.
  engine::Ref<engine::Button> bUltimate;
  engine::Ref<CoinDisplay> coinDisplay;
  engine::Ref<engine::Transform> fingerTuto;
  engine::Ref<engine::GameObject> iPanel;
  engine::Ref<engine::GameObject> iPanelUltimate;
  engine::Ref<engine::GameObject> ultimateFlame;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;
  // Leaving the level ends a running ultimate, so the next one starts with its signs shown.
  void Hide() override;
  // Back in a level pauses it (the pause panel); the on-screen Back button leaves it. The window
  // losing the player's focus pauses it too, unless something covers the level already.
  void OnBack() override;
  // What bBack does: after an interstitial, the map is destroyed and the game goes home, where
  // the same level loads again.
  void Back();

  bool activeUltimate() const { return _activeUltimate; }

  void SetMeteor(bool mode);
  void SetIceBall(bool mode);
  void SetGift(bool mode);
  void SetEdoTensei(bool mode);
  void SetChains(bool mode);

  // Starts the ultimate: the flame shows, the normal panel hides and the player's character
  // plays "Ultimate".
  void UltimeActive();
  // Shows the panel of ultimate signs.
  void PanelUltimateActivate();
  // Ends the ultimate: back to the normal panel. Nothing when it is not running.
  void ResetSuper();

 private:
  void Skip();

  bool _activeUltimate = false;
};

}  // namespace Quorvex
