/*
 * Runs the in-level overlay: it subscribes its buttons' clicks, watches input every update, and
 * switches the panels of the ultimate. Two routes lead to the Home state: Back destroys the map
 * after an interstitial, while Skip calls the game's Next once a rewarded advertisement was
 * earned. The ultimate hangs on _activeUltimate, which UltimeActive sets and ResetSuper clears;
 * hiding the menu passes through ResetSuper too. Button and panel references are read at the
 * moment of use, and a null game, map or player skips the step that needs it.
 */
#include "game/ui/MenuGame.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/InputGate.h"
#include "game/world/Map.h"

namespace Quorvex {

// _activeUltimate is left out of the list on purpose of the rule that a copy begins idle; a new
// field must be added here by hand or copies lose it.
MenuGame::MenuGame(const MenuGame& other)
    : AMenu(other),
      ActionsPanel(other.ActionsPanel),
      bBack(other.bBack),
      bSkip(other.bSkip),
      bMeteor(other.bMeteor),
      bIceBall(other.bIceBall),
      bGift(other.bGift),
      bEdoTensei(other.bEdoTensei),
      bChains(other.bChains),
      bUltimate(other.bUltimate),
      coinDisplay(other.coinDisplay),
      fingerTuto(other.fingerTuto),
      iPanel(other.iPanel),
      iPanelUltimate(other.iPanelUltimate),
      ultimateFlame(other.ultimateFlame) {}

void MenuGame::reflect(engine::FieldVisitor& visitor) {
  visitor.field("ActionsPanel", ActionsPanel, "Transform");
  visitor.field("bBack", bBack, "Button");
  visitor.field("bSkip", bSkip, "Button");
  visitor.field("bMeteor", bMeteor, "Button");
  visitor.field("bIceBall", bIceBall, "Button");
  visitor.field("bGift", bGift, "Button");
  visitor.field("bEdoTensei", bEdoTensei, "Button");
  visitor.field("bChains", bChains, "Button");
  visitor.field("bUltimate", bUltimate, "Button");
  visitor.field("coinDisplay", coinDisplay, "CoinDisplay");
  visitor.field("fingerTuto", fingerTuto, "Transform");
  visitor.field("iPanel", iPanel, "GameObject");
  visitor.field("iPanelUltimate", iPanelUltimate, "GameObject");
  visitor.field("ultimateFlame", ultimateFlame, "GameObject");
}

void MenuGame::awake() {
  AMenu::awake();
  if (engine::Button* back = bBack.get()) back->onClick.subscribe([this] { Back(); });
  if (engine::Button* skip = bSkip.get()) skip->onClick.subscribe([this] { Skip(); });
  if (engine::Button* ultimate = bUltimate.get()) ultimate->onClick.subscribe([this] { UltimeActive(); });
}

void MenuGame::update() {
  const engine::Input* input = world()->findSystem<engine::Input>();
  if (input == nullptr) return;
  const bool reset = input->getKeyDown("O");
  const bool away = input->lostFocus();
  // Both triggers pass the same gate: when input does not reach this menu, the key and the focus
  // loss are dropped, not kept for a later frame. If both arrive in one frame, the ultimate is
  // reset before the pause panel opens.
  if ((!reset && !away) || !InputGate::Reaches(*this)) return;
  if (reset) ResetSuper();
  if (away) OnBack();
}

void MenuGame::Hide() {
  // Must run while _activeUltimate may still be set, since it alone puts the normal panel back.
  ResetSuper();
  AMenu::Hide();
}

void MenuGame::OnBack() {
  Game* g = game();
  if (AMenu* pause = g != nullptr ? g->menuPause.get() : nullptr) pause->Display();
}

void MenuGame::Back() {
  TraceButton(name(), "bBack");
  // The callback captures nothing and asks for the game again when it runs, so it does not rely on
  // this menu still existing.
  ShowInterstitial([] {
    Game* g = game();
    if (g == nullptr) return;
    if (Map* current = g->map()) current->world()->destroy(current->gameObject());
    g->setState(Game::States::Home);
  });
}

void MenuGame::Skip() {
  TraceButton(name(), "bSkip");
  ShowRewarded([](bool earned) {
    // Traced before the early return, so an advertisement without a reward is recorded as well.
    engine::Trace::event("skip").str("menu", "MenuGame").flag("rewarded", earned);
    Game* g = game();
    if (!earned || g == nullptr) return;
    g->Next(true);
    g->setState(Game::States::Home);
  });
}

void MenuGame::SetMeteor(bool mode) {
  SetShown(bMeteor.get(), mode);
}

void MenuGame::SetIceBall(bool mode) {
  SetShown(bIceBall.get(), mode);
}

void MenuGame::SetGift(bool mode) {
  SetShown(bGift.get(), mode);
}

void MenuGame::SetEdoTensei(bool mode) {
  SetShown(bEdoTensei.get(), mode);
}

void MenuGame::SetChains(bool mode) {
  SetShown(bChains.get(), mode);
}

void MenuGame::UltimeActive() {
  SetShown(ultimateFlame.get(), true);
  SetShown(iPanel.get(), false);
  // Set even when there is no player or character to play the skill, so ResetSuper can still undo
  // the panel changes.
  _activeUltimate = true;
  engine::Trace::event("ultimate").str("action", "start");
  const Player* ninja = player();
  if (Character* character = ninja != nullptr ? ninja->Character() : nullptr)
    character->PlaySkill(std::string(Character::ULTIMATE));
}

// Leaves _activeUltimate alone: ResetSuper closes this panel only if UltimeActive ran first.
void MenuGame::PanelUltimateActivate() {
  SetShown(iPanelUltimate.get(), true);
  engine::Trace::event("ultimate").str("action", "panel");
}

void MenuGame::ResetSuper() {
  if (!_activeUltimate) return;
  _activeUltimate = false;
  SetShown(iPanelUltimate.get(), false);
  SetShown(iPanel.get(), true);
  SetShown(ultimateFlame.get(), false);
  engine::Trace::event("ultimate").str("action", "reset");
}

}  // namespace Quorvex
