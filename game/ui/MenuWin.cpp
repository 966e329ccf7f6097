/*
 * Runs the screen after a won level: it saves coins, leads on to the chest or home, and advances a
 * progress bar towards the next locked character. Reward passes a share to UnlockCharacter, which
 * stores the new progress at once and then animates the bar; OnFillComplete does the unlocking and
 * brings the buttons back. _unlocking carries the character's label across the animation, and
 * _alreadyRewarded decides whether the reward is offered again. update keeps the percentage text
 * in step with the bar.
 */
#include "game/ui/MenuWin.h"

#include <algorithm>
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
#include "game/player/Character.h"
#include "game/services/I18nKeys.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuChest.h"
#include "game/ui/MenuGame.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {
// Taken off per catalogue index before RewardShare doubles the result, so each further index
// lowers the share by 0.1.
constexpr float kShareStep = 0.05f;

// The catalogue index of the first locked character; the catalogue's size when none is locked.
int FirstLockIndex(const ResourcesManager& resources) {
  const std::vector<Character*>& characters = resources.characters();
  const Character* locked = resources.GetCharacterFirstLock();
  const auto at = std::find(characters.begin(), characters.end(), locked);
  return static_cast<int>(at - characters.begin());
}
}  // namespace

// The running tween, the label being unlocked and the reward flag stay with the source, so a copy
// does not finish another menu's animation.
MenuWin::MenuWin(const MenuWin& other)
    : AMenu(other),
      menuClassicWin(other.menuClassicWin),
      coinDisplay(other.coinDisplay),
      bNext(other.bNext),
      menuSkinWin(other.menuSkinWin),
      bReward(other.bReward),
      bNoThanks(other.bNoThanks),
      iFillBack(other.iFillBack),
      iFill(other.iFill),
      tFill(other.tFill),
      bBonusCoin(other.bBonusCoin),
      tBonusCoin(other.tBonusCoin) {}

void MenuWin::reflect(engine::FieldVisitor& visitor) {
  visitor.field("menuClassicWin", menuClassicWin, "GameObject");
  visitor.field("coinDisplay", coinDisplay, "CoinDisplay");
  visitor.field("bNext", bNext, "Button");
  visitor.field("menuSkinWin", menuSkinWin, "GameObject");
  visitor.field("bReward", bReward, "Button");
  visitor.field("bNoThanks", bNoThanks, "Button");
  visitor.field("iFillBack", iFillBack, "Image");
  visitor.field("iFill", iFill, "Image");
  visitor.field("tFill", tFill, "Text");
  visitor.field("bBonusCoin", bBonusCoin, "Button");
  visitor.field("tBonusCoin", tBonusCoin, "Text");
}

void MenuWin::awake() {
  AMenu::awake();
  if (engine::Button* reward = bReward.get()) reward->onClick.subscribe([this] { Reward(); });
  if (engine::Button* next = bNext.get()) next->onClick.subscribe([this] { Next(); });
  if (engine::Button* noThanks = bNoThanks.get()) noThanks->onClick.subscribe([this] { NoThanks(); });
}

void MenuWin::start() {
  SetShown(menuClassicWin.get(), true);
  SetShown(menuSkinWin.get(), false);
  SetShown(bBonusCoin.get(), false);
}

void MenuWin::update() {
  ShowFillPercent();
}

void MenuWin::ShowFillPercent() {
  const engine::Image* fill = iFill.get();
  engine::Text* text = tFill.get();
  if (fill == nullptr || text == nullptr) return;
  // The cast cuts off instead of rounding, so a bar at 0.996 reads 99% and 100% waits for a full
  // bar. The text is rewritten only when the whole number changes.
  const int percent = static_cast<int>(fill->fillAmount * 100.0f);
  if (percent == _shownPercent) return;
  _shownPercent = percent;
  text->text = std::to_string(percent) + "%";
}

void MenuWin::Display() {
  AMenu::Display();
  Game* g = game();
  MenuGame* inGame = g != nullptr ? g->menuGame.get() : nullptr;
  // The level's own counter saves before this screen's counter is drawn, so that the number shown
  // can include the coins just won.
  if (CoinDisplay* levelCoins = inGame != nullptr ? inGame->coinDisplay.get() : nullptr)
    levelCoins->SaveCoins();
  if (CoinDisplay* coins = coinDisplay.get()) coins->DisplayCoins();
}

void MenuWin::OnBack() {
  // The second button is tried only when Press reports that the first was not pressed.
  if (!Press(bNext.get())) Press(bNoThanks.get());
}

void MenuWin::Next() {
  TraceButton(name(), "bNext");
  ShowInterstitial([this] {
    PlayPop();
    if (CoinDisplay* coins = coinDisplay.get()) coins->SaveCoins();
    if (ResourcesManager* resources = resourcesManager()) resources->UnloadMap();
    Game* g = game();
    DataManager* data = dataManager();
    if (g == nullptr || data == nullptr) return;
    const int level = data->GetLevel();
    MenuChest* chest = g->menuChest.get();
    // Levels divisible by LVL_RATE go to the chest. If there is no chest menu, such a level goes
    // home like the others.
    if (level % MenuChest::LVL_RATE == 0 && chest != nullptr) {
      engine::Trace::event("win_next").str("to", "chest").integer("level", level);
      Hide();
      chest->Display();
      return;
    }
    engine::Trace::event("win_next").str("to", "home").integer("level", level);
    g->setState(Game::States::Home);
  });
}

float MenuWin::RewardShare(int index) {
  // Index 1 yields 2 * DEFAULT_ADD and index 3 yields 0.2 less; later characters fill more slowly,
  // but never by less than MIN_ADD per reward.
  return std::max(MIN_ADD, 2.0f * (DEFAULT_ADD - static_cast<float>(index - 1) * kShareStep));
}

void MenuWin::Reward() {
  TraceButton(name(), "bReward");
  ShowRewarded([self = engine::Ref<MenuWin>(this)](bool earned) {
    MenuWin* menu = self.get();
    ResourcesManager* resources = resourcesManager();
    if (!earned || menu == nullptr || resources == nullptr) return;
    // Must be set before UnlockCharacter, which can reach OnFillComplete within the same call when
    // there is no tween manager.
    menu->_alreadyRewarded = true;
    menu->UnlockCharacter(RewardShare(FirstLockIndex(*resources)));
  });
}

void MenuWin::UnlockCharacter(float value) {
  ResourcesManager* resources = resourcesManager();
  DataManager* data = dataManager();
  engine::Image* fill = iFill.get();
  if (resources == nullptr || data == nullptr || fill == nullptr) return;
  const Character* locked = resources->GetCharacterFirstLock();
  _unlocking = locked != nullptr ? locked->label : std::string();
  // Both buttons stay hidden while the bar moves, so no second reward or exit can start from them
  // before OnFillComplete.
  SetShown(bReward.get(), false);
  SetShown(bNoThanks.get(), false);
  // The bar is put at the old progress before the share is added, so the animation covers just the
  // gain: with 0.3 stored and 0.2 added it runs from 0.3 to 0.5.
  SetFill(*fill, data->GetCharacterUnlock());
  data->AddCharacterUnlock(value);
  const float progress = data->GetCharacterUnlock();
  engine::Trace::event("character_progress")
      .str("character", _unlocking)
      .num("added", value)
      .num("progress", progress);
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  // Without tweens the bar jumps to its end value and the same completion step follows, so the
  // buttons still return.
  if (tweens == nullptr) {
    SetFill(*fill, progress);
    OnFillComplete();
    return;
  }
  // An earlier fill is stopped first, or two tweens would write the same fillAmount.
  _fillTween.kill(false);
  _fillTween = tweens
                   ->floatTo(
                       fill, [fill] { return fill->fillAmount; }, [fill](float v) { SetFill(*fill, v); },
                       progress, FILL_TIME)
                   .onComplete([this] { OnFillComplete(); });
}

void MenuWin::SetFill(engine::Image& image, float amount) {
  // Progress may pass 1, for example 1.2; clamping makes it exactly 1.0, which the equality test
  // in OnFillComplete relies on.
  image.fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void MenuWin::OnFillComplete() {
  DataManager* data = dataManager();
  const engine::Image* fill = iFill.get();
  if (data == nullptr || fill == nullptr) return;
  // _unlocking is empty when no character was locked at the start, and then a full bar unlocks
  // nothing.
  if (fill->fillAmount == 1.0f && !_unlocking.empty()) {
    data->UnlockCharacter(_unlocking);
    data->SetCharacter(_unlocking);
    engine::Trace::event("character_unlocked").str("character", _unlocking).str("by", "progress");
  }
  // After a reward, or with full progress, bReward stays hidden and the other button reads as the
  // way onward. Otherwise the reward is offered again.
  if (_alreadyRewarded || data->GetCharacterUnlock() >= 1.0f) {
    SetNoThanksLabel(Plumory::I18nKeys::NEXT);
  } else {
    SetShown(bReward.get(), true);
  }
  // Shown last, so the button appears with its label already changed.
  SetShown(bNoThanks.get(), true);
}

void MenuWin::SetNoThanksLabel(std::string_view key) {
  engine::Button* button = bNoThanks.get();
  engine::Text* label =
      button != nullptr ? button->gameObject().getComponentInChildren<engine::Text>(true) : nullptr;
  SetLocalisedText(label, key);
}

void MenuWin::NoThanks() {
  TraceButton(name(), "bNoThanks");
  ShowInterstitial([this] {
    // Puts back the flag and label that a reward changed, so they are not carried into a later
    // win.
    _alreadyRewarded = false;
    SetNoThanksLabel(Plumory::I18nKeys::NO_THANKS);
    if (ResourcesManager* resources = resourcesManager()) resources->UnloadMap();
    if (Game* g = game()) g->setState(Game::States::Home);
  });
}

}  // namespace Quorvex
