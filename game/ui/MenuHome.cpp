/*
 * Drives the home screen: its buttons, the upgrade bubble and the choice between a new bonus offer
 * and a replay of the last bonuses. Display recounts the affordable upgrades, while Init decides
 * on the bonus panel and is a separate call. That choice rests on the saved level, the bonuses the
 * BonusManager holds and _bonusAgainCounter, which carries over from one Init to the next. Coins
 * and the internet check are polled every frame.
 */
#include "game/ui/MenuHome.h"

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/UpgradesManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"
#include "game/ui/BonusManager.h"
#include "game/ui/Bonuses.h"
#include "game/ui/CoinDisplay.h"

namespace Quorvex {

// The visit counter and the tween are left out: a copy counts from 0 and gets a pulse on its own
// bubble when its start runs.
MenuHome::MenuHome(const MenuHome& other)
    : AMenu(other),
      bPlay(other.bPlay),
      bSetting(other.bSetting),
      bSkins(other.bSkins),
      bUpgrade(other.bUpgrade),
      coinDisplay(other.coinDisplay),
      tBubble(other.tBubble),
      iBubble(other.iBubble),
      bonuses(other.bonuses) {}

void MenuHome::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bPlay", bPlay, "Button");
  visitor.field("bSetting", bSetting, "Button");
  visitor.field("bSkins", bSkins, "Button");
  visitor.field("bUpgrade", bUpgrade, "Button");
  visitor.field("coinDisplay", coinDisplay, "CoinDisplay");
  visitor.field("tBubble", tBubble, "Text");
  visitor.field("iBubble", iBubble, "Image");
  visitor.field("bonuses", bonuses, "Bonuses");
}

void MenuHome::awake() {
  AMenu::awake();
  WireButtons();
}

void MenuHome::start() {
  engine::Image* bubble = iBubble.get();
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  if (bubble == nullptr || tweens == nullptr) return;
  _bubbleTween = tweens->scaleTo(bubble->transform(), BUBBLE_SCALE, BUBBLE_TIME)
                     .ease(engine::Ease::OutElastic)
                     .loops(-1, engine::LoopType::Yoyo);
}

void MenuHome::update() {
  // Polled, so the counter follows the coins without anyone having to report a change.
  if (CoinDisplay* coins = coinDisplay.get()) coins->DisplayCoins();
}

void MenuHome::lateUpdate() {
  Plumory::QXManager* services = qxManager();
  if (Plumory::NoInternetManager* internet = services != nullptr ? services->noInternetManager() : nullptr)
    internet->CheckInternet();
}

void MenuHome::WireButtons() {
  // The inner lambda holds copies of the menu pointer and the method pointer, not the button
  // reference, so it stays valid after WireButtons returns. Unset buttons are skipped.
  const auto wire = [this](const engine::Ref<engine::Button>& button, void (MenuHome::*action)()) {
    if (engine::Button* b = button.get()) b->onClick.subscribe([this, action] { (this->*action)(); });
  };
  wire(bPlay, &MenuHome::Play);
  wire(bSetting, &MenuHome::Setting);
  wire(bSkins, &MenuHome::Skins);
  wire(bUpgrade, &MenuHome::Upgrade);
}

void MenuHome::Play() {
  TraceButton(name(), "bPlay");
  ShowInterstitial([] {
    if (Game* g = game()) g->setState(Game::States::Playing);
    PlayPop();
  });
}

void MenuHome::Setting() {
  TraceButton(name(), "bSetting");
  Plumory::QXManager* services = qxManager();
  if (Plumory::SettingManager* settings = services != nullptr ? services->settingManager() : nullptr)
    settings->Show();
}

void MenuHome::Skins() {
  TraceButton(name(), "bSkins");
  Game* g = game();
  // The coin counter is refreshed here because MenuSkins::Display does not do it; the screen
  // itself opens once the advertisement step is over.
  if (MenuSkins* skins = g != nullptr ? g->menuSkins.get() : nullptr) skins->DisplayMoneySkins();
  ShowInterstitial([] {
    Game* current = game();
    if (MenuSkins* skins = current != nullptr ? current->menuSkins.get() : nullptr) skins->Display();
  });
}

void MenuHome::Upgrade() {
  TraceButton(name(), "bUpgrade");
  ShowInterstitial([] {
    Game* g = game();
    if (AMenu* upgrade = g != nullptr ? g->menuUpgrade.get() : nullptr) upgrade->Display();
  });
}

// With a kept bonus past the default level, visits alternate: at counter 0 the bonus is replayed
// and the counter becomes 1; the next visit finds 1, makes a new offer and sets it back to 0.
// Visits on the default level also raise the counter, so the first visit after them brings a new
// offer.
void MenuHome::Init() {
  SetShown(bUpgrade.get(), true);
  Bonuses* panel = bonuses.get();
  if (panel != nullptr) panel->Reset();
  Game* g = game();
  DataManager* data = dataManager();
  BonusManager::Bonus first = BonusManager::Bonus::None;
  BonusManager::Bonus second = BonusManager::Bonus::None;
  const bool firstLevel = data != nullptr && data->GetLevel() == DataManager::DEFAULT_LEVEL;
  // HasBonus comes last and takes first and second to fill in. On the default level it is not
  // asked, so both stay None and are still passed to ActivateLastBonus below.
  const bool replay = !firstLevel && _bonusAgainCounter <= 0 && g != nullptr &&
                      g->bonusManager.get() != nullptr && g->bonusManager->HasBonus(first, second);
  if (firstLevel || replay) {
    ++_bonusAgainCounter;
    if (panel != nullptr) {
      panel->ActivateLastBonus(first);
      panel->ActivateLastBonus(second);
    }
    SetShown(panel, false);
    // The play button shown is that of the home menu registered with the game; this menu's own
    // button serves when there is no game.
    MenuHome* home = g != nullptr ? g->menuHome.get() : this;
    SetShown(home != nullptr ? home->bPlay.get() : nullptr, true);
    engine::Trace::event("home_init").str("offer", "none").integer("bonusAgainCounter", _bonusAgainCounter);
    return;
  }
  SetShown(panel, true);
  _bonusAgainCounter = 0;
  if (panel != nullptr) panel->Activate();
  engine::Trace::event("home_init").str("offer", "new").integer("bonusAgainCounter", _bonusAgainCounter);
}

void MenuHome::Display() {
  AMenu::Display();
  UpdateUpgradeBubble();
}

// Each skill is compared with the whole purse: with 100 coins and two upgrades at 100, the bubble
// says 2, though the coins pay for one. Without data or upgrades the count is 0 and the bubble is
// hidden.
void MenuHome::UpdateUpgradeBubble() {
  DataManager* data = dataManager();
  UpgradesManager* upgrades = upgradesManager();
  int count = 0;
  if (data != nullptr && upgrades != nullptr) {
    const int coins = data->GetCoins();
    for (const SkillsDictionary& entry : upgrades->skillsDatas) {
      // prices is indexed by the level to be reached. With three prices, a skill at level 1 looks
      // at prices[2], while one at level 2 gets index 3, fails the bound and is not counted. A
      // negative index would turn into a huge one and fail as well.
      const std::size_t next = static_cast<std::size_t>(data->GetSkillLevel(entry.name) + 1);
      const std::vector<int>& prices = entry.element.prices;
      if (next < prices.size() && coins >= prices[next]) ++count;
    }
  }
  SetShown(iBubble.get(), count > 0);
  if (engine::Text* text = tBubble.get()) text->text = std::to_string(count);
  engine::Trace::event("upgrade_bubble").integer("count", count);
}

}  // namespace Quorvex
