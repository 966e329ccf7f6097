/*
 * Runs the chest screen as a series of gifts counted by _click. Display clears the level, picks a
 * locked character as a possible prize and rearms the scrolls. A press goes from OnScroll to
 * UnlockGift, which draws the gift once, paints it through SetupGiftUi and hands the scroll two
 * callbacks: one leads to Grant, which pays and advances _click, the other is OnScrollEnd, which
 * brings back the unopened scrolls. Kind depends on _click, so the count must not change between
 * painting and granting. Bonuses won wait in _bonusList until SetBonuses registers them.
 */
#include "game/ui/MenuChest.h"

#include <algorithm>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/services/I18nKeys.h"
#include "game/services/I18nManager.h"
#include "game/services/I18nText.h"
#include "game/services/QXManager.h"
#include "game/ui/BonusActivation.h"
#include "game/ui/Bonuses.h"
#include "game/ui/MenuHome.h"
#include "game/ui/UIScroll.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {
// The child of the player's character hidden while the chest is shown.
constexpr std::size_t kHiddenCharacterChild = 3;
// The child of an offer button that carries the bonus picture.
constexpr std::size_t kBonusPictureChild = 1;
// Children of a scroll button: the first is shown while opening is free, the second once a press
// costs a rewarded advertisement.
constexpr std::size_t kFreeMark = 0;
constexpr std::size_t kAdMark = 1;

struct CoinRange {
  int min;
  int max;  // inclusive
};
// Indexed by _click, so the first gift is worth 15 to 24 coins and the third 100 to 149. GetCoin
// clamps to GIFT_TIERS - 1, which must stay a valid row here.
constexpr CoinRange kCoinsByClick[] = {{15, 24}, {50, 74}, {100, 149}};

// Null for a missing widget or an index past its children. SetShown accepts null, so a button
// built without a mark is simply skipped.
engine::GameObject* ChildObject(const engine::Component* widget, std::size_t index) {
  if (widget == nullptr) return nullptr;
  const engine::Transform& t = widget->transform();
  return index < t.childCount() ? &t.child(index).gameObject() : nullptr;
}

void SetAlpha(engine::Graphic& graphic, float alpha) {
  graphic.color.a = alpha;
}

// "x" followed by the amount, as a coin gift reads.
std::string CoinLabel(int coin) {
  std::string label(1, 'x');
  label.append(std::to_string(coin));
  return label;
}

std::string_view BonusName(BonusManager::Bonus bonus) {
  return BonusManager::BonusNames()[static_cast<std::size_t>(bonus)];
}
}  // namespace

std::string_view MenuChest::GiftName(GiftKind kind) {
  switch (kind) {
    case GiftKind::Coins:
      return "coins";
    case GiftKind::Bonus:
      return "bonus";
    case GiftKind::Character:
      return "character";
    case GiftKind::Nothing:
      break;
  }
  return "nothing";
}

// Copies just the fields that reflect exposes. The click count, the paired scrolls and the found
// bonuses are left out because awake sets them up for the copy itself.
MenuChest::MenuChest(const MenuChest& other)
    : AMenu(other),
      _background(other._background),
      backgroundPlace(other.backgroundPlace),
      iPreview(other.iPreview),
      bNext(other.bNext),
      sCoin(other.sCoin),
      _scrollButtons(other._scrollButtons),
      _scrollUis(other._scrollUis) {}

void MenuChest::reflect(engine::FieldVisitor& visitor) {
  visitor.assetField("_background", _background, engine::AssetKind::Template);
  visitor.field("backgroundPlace", backgroundPlace, "Transform");
  visitor.field("scrollButtons", _scrollButtons, "Button");
  visitor.field("scrollUis", _scrollUis, "UIScroll");
  visitor.field("iPreview", iPreview, "Image");
  visitor.field("bNext", bNext, "Button");
  visitor.assetField("sCoin", sCoin, engine::AssetKind::Sprite);
}

void MenuChest::awake() {
  AMenu::awake();
  LVL_RATE = CHEST_LVL_RATE;
  _click = 0;
  scrolls.clear();
  // Buttons and scroll widgets are paired by position and the surplus is dropped: 3 buttons with 2
  // widgets give 2 pairs, and the third button is not wired.
  const std::size_t count = std::min(_scrollButtons.size(), _scrollUis.size());
  for (std::size_t i = 0; i < count; ++i) scrolls.push_back({_scrollButtons[i], _scrollUis[i]});
  CollectBonuses();
  // Has to follow the pairing above, since it subscribes to the buttons held in scrolls.
  WireButtons();
}

// Wired at creation rather than at the first frame, so that a tap in the frame the screen opens
// is not lost.
void MenuChest::WireButtons() {
  if (engine::Button* next = bNext.get()) next->onClick.subscribe([this] { Next(); });
  for (std::size_t i = 0; i < scrolls.size(); ++i) {
    engine::Button* button = scrolls[i].button.get();
    const int index = static_cast<int>(i);
    if (button != nullptr) button->onClick.subscribe([this, index] { OnScroll(index); });
  }
}

void MenuChest::CollectBonuses() {
  Game* g = game();
  MenuHome* home = g != nullptr ? g->menuHome.get() : nullptr;
  const Bonuses* panel = home != nullptr ? home->bonuses.get() : nullptr;
  if (panel == nullptr) return;
  std::vector<BonusActivation*> found;
  panel->gameObject().getComponentsInChildren<BonusActivation>(found, true);
  _bonuses.assign(found.begin(), found.end());
}

Character* MenuChest::skin() const {
  return _skin.get();
}

bool MenuChest::bonusPending(BonusManager::Bonus bonus) const {
  const auto index = static_cast<std::size_t>(bonus);
  // A value outside the list counts as not pending.
  return index < _bonusList.size() && _bonusList[index];
}

void MenuChest::Display() {
  AMenu::Display();
  // A second try: the home screen or its bonus panel may have been missing when awake ran, which
  // leaves the list empty.
  if (_bonuses.empty()) CollectBonuses();
  // Must come before the backdrop is created: the backdrop goes under the trash object, whose
  // children this call destroys.
  ClearScreen();
  Game* g = game();
  engine::Transform* trash = g != nullptr ? g->trash.get() : nullptr;
  if (const auto backdrop = engine::Resources::instance().loadTemplate(_background)) {
    const engine::Transform* place = backgroundPlace.get();
    // Without a marked place the backdrop appears at the screen's own position and rotation.
    const engine::Transform& at = place != nullptr ? *place : transform();
    world()->instantiate(*backdrop, at.position(), at.rotation(), trash);
  }
  // Chosen once per display and before the preview, which reads it. The third gift hands out this
  // same character, so the preview matches the prize.
  _skin = GetSkin();
  ShowPreview();
  for (const Scroll& scroll : scrolls) {
    UIScroll* ui = scroll.ui.get();
    // A pair without its widget is left as it is, and UnlockGift refuses to open it.
    if (ui == nullptr) continue;
    ui->Reset();
    SetShown(ChildObject(scroll.button.get(), kFreeMark), true);
    SetShown(ChildObject(scroll.button.get(), kAdMark), false);
    SetShown(ui, true);
    // The amount stays hidden until a coin gift reveals it.
    SetShown(ui->tGift.get(), false);
    SetShown(scroll.button.get(), true);
  }
  _click = 0;
  ResetNext();
}

// A locked character takes precedence. Otherwise the picture of a random offer button is shown as
// a teaser; it is a separate draw from GetBonus, so the bonus won later can differ.
void MenuChest::ShowPreview() {
  engine::Image* preview = iPreview.get();
  if (const Character* c = _skin.get()) {
    engine::Trace::event("chest_shown").str("preview", "character").str("character", c->label);
    if (preview == nullptr) return;
    preview->sprite = c->sprite;
    // Undoes the tint and the scale that a bonus preview may have left on this image at an earlier
    // display.
    preview->color = glm::vec4(1.0f);
    preview->transform().setLocalScale(glm::vec3(1.0f));
    return;
  }
  if (_bonuses.empty()) {
    engine::Trace::event("chest_shown").str("preview", "none");
    return;
  }
  const int pick = random().range(0, static_cast<int>(_bonuses.size()));
  const BonusActivation* bonus = _bonuses[static_cast<std::size_t>(pick)].get();
  engine::Trace::event("chest_shown")
      .str("preview", "bonus")
      .str("bonus", bonus != nullptr ? BonusName(bonus->bonus) : "");
  if (preview == nullptr || bonus == nullptr) return;
  CopyPicture(*bonus, *preview);
  preview->transform().setLocalScale(glm::vec3(PREVIEW_BONUS_SCALE));
}

// Sets the button up as a faint refusal: hidden, with a transparent image and a pale label.
// OnScrollEnd shows it again and makes it solid after the last tier.
void MenuChest::ResetNext() {
  engine::Button* next = bNext.get();
  if (next == nullptr) return;
  SetShown(next, false);
  if (auto* image = next->gameObject().getComponent<engine::Image>()) SetAlpha(*image, 0.0f);
  engine::Text* label = next->gameObject().getComponentInChildren<engine::Text>(true);
  if (label == nullptr) return;
  SetNextLabel(*label, Plumory::I18nKeys::NO_THANKS);
  SetAlpha(*label, FAINT_ALPHA);
}

void MenuChest::SetNextLabel(engine::Text& label, std::string_view key) {
  if (auto* localized = label.gameObject().getComponent<Plumory::I18nText>()) {
    // Changing the key on the component keeps it in charge of the label; the text is written
    // directly only when there is no such component.
    localized->key = key;
    localized->Refresh();
    return;
  }
  const Plumory::QXManager* services = qxManager();
  const Plumory::I18nManager* i18n = services != nullptr ? services->i18nManager() : nullptr;
  label.text = i18n != nullptr ? i18n->GetString(key) : std::string(key);
}

void MenuChest::Hide() {
  AMenu::Hide();
  // The scroll widgets are switched off one by one as well; Display turns them back on.
  for (const Scroll& scroll : scrolls) SetShown(scroll.ui.get(), false);
}

// Frees the view for the chest. Resetting the character does not depend on the game object, so it
// is done before the check for one.
void MenuChest::ClearScreen() {
  const Player* p = player();
  if (Character* c = p != nullptr ? p->Character() : nullptr) {
    engine::Transform& body = c->transform();
    SetShown(ChildObject(c, kHiddenCharacterChild), false);
    // Brings the character back to its parent's origin, unturned, wherever the level had left it.
    body.setLocalPosition(glm::vec3(0.0f));
    body.setLocalEulerAngles(glm::vec3(0.0f));
  }
  Game* g = game();
  if (g == nullptr) return;
  engine::World& w = *world();
  if (Map* map = g->map()) w.destroy(map->gameObject());
  // Empties the trash object but keeps it, as Display then uses it as the parent of the backdrop.
  if (const engine::Transform* trash = g->trash.get()) {
    for (engine::Transform* child : trash->children()) w.destroy(child->gameObject());
  }
}

int MenuChest::GetCoin() {
  const CoinRange range = kCoinsByClick[std::clamp(_click, 0, GIFT_TIERS - 1)];
  // The upper bound of range is exclusive, hence the + 1: with _click at 1 the draw is range(50,
  // 75), which gives 50 to 74.
  return random().range(range.min, range.max + 1);
}

BonusManager::Bonus MenuChest::GetBonus() {
  // Starts at Meteor and stops before Count, so values 1 to 10 can come up and None cannot.
  return static_cast<BonusManager::Bonus>(random().range(static_cast<int>(BonusManager::Bonus::Meteor),
                                                         static_cast<int>(BonusManager::Bonus::Count)));
}

// Draws evenly among the characters not yet unlocked. Null when none is left or a manager is
// missing, and Kind then replaces the character with coins or a bonus.
Character* MenuChest::GetSkin() {
  ResourcesManager* resources = resourcesManager();
  DataManager* data = dataManager();
  if (resources == nullptr || data == nullptr) return nullptr;
  std::vector<Character*> locked;
  for (Character* c : resources->characters()) {
    if (!data->IsUnlockCharacter(c->label)) locked.push_back(c);
  }
  if (locked.empty()) return nullptr;
  return locked[static_cast<std::size_t>(random().range(0, static_cast<int>(locked.size())))];
}

// Derives the gift from how many were already granted: 0 gives coins, 1 gives coins or a bonus by
// giveCoin, 2 gives the character if there is one and otherwise follows giveCoin too. It is asked
// several times for one opening and must answer alike, so giveCoin is drawn by the caller and
// passed in.
MenuChest::GiftKind MenuChest::Kind(bool giveCoin) const {
  switch (_click) {
    case 0:
      return GiftKind::Coins;
    case 1:
      return giveCoin ? GiftKind::Coins : GiftKind::Bonus;
    case 2:
      if (_skin.get() != nullptr) return GiftKind::Character;
      return giveCoin ? GiftKind::Coins : GiftKind::Bonus;
    default:
      return GiftKind::Nothing;
  }
}

void MenuChest::OnScroll(int index) {
  TraceButton(name(), "bScroll" + std::to_string(index));
  // The first scroll is free; each later one opens only after an earned reward.
  if (_click == 0) {
    UnlockGift(index);
    return;
  }
  // Holds a Ref rather than the bare pointer because the screen may be gone when the advertisement
  // ends. An unearned reward changes nothing, so the scroll can be pressed again.
  ShowRewarded([self = engine::Ref<MenuChest>(this), index](bool earned) {
    engine::Trace::event("chest_scroll_ad").integer("index", index).flag("rewarded", earned);
    if (MenuChest* menu = self.get(); menu != nullptr && earned) menu->UnlockGift(index);
  });
}

void MenuChest::UnlockGift(int current) {
  if (current < 0 || current >= static_cast<int>(scrolls.size())) return;
  UIScroll* ui = scrolls[static_cast<std::size_t>(current)].ui.get();
  if (ui == nullptr) return;
  // Hides all the buttons, not just the pressed one, so that no second scroll can be opened before
  // this gift is granted and counted. OnScrollEnd restores those still closed.
  for (const Scroll& scroll : scrolls) SetShown(scroll.button.get(), false);
  const Player* p = player();
  if (SoundCharacter* sounds = p != nullptr ? p->soundCharacter.get() : nullptr)
    sounds->PlayUnrollingScroll();
  SetShown(bNext.get(), false);
  // Coins, bonus and the choice between them are drawn up front, whichever the tier uses, so the
  // picture painted and the gift granted come from the same values.
  const int coin = GetCoin();
  const BonusManager::Bonus bonus = GetBonus();
  // Yields 0 or 1, an even chance between coins and a bonus.
  const bool giveCoin = random().range(0, 2) == 1;
  Character* character = _skin.get();
  const GiftKind kind = Kind(giveCoin);
  engine::Trace::event("chest_scroll_opened")
      .integer("index", current)
      .integer("click", _click)
      .str("gift", GiftName(kind))
      .integer("coins", kind == GiftKind::Coins ? coin : 0)
      .str("bonus", kind == GiftKind::Bonus ? BonusName(bonus) : "")
      .str("character", kind == GiftKind::Character && character != nullptr ? character->label : "");
  // Painted before the scroll starts to unroll, so the right gift is already in place when it
  // comes into view.
  SetupGiftUi(current, giveCoin, coin, bonus, character);
  ui->Unlock(OnGift(giveCoin, coin, bonus, character), [this] { OnScrollEnd(); });
}

void MenuChest::SetupGiftUi(int current, bool giveCoin, int coin, BonusManager::Bonus bonus,
                            Character* character) {
  if (current < 0 || current >= static_cast<int>(scrolls.size())) return;
  UIScroll* ui = scrolls[static_cast<std::size_t>(current)].ui.get();
  engine::Image* gift = ui != nullptr ? ui->iGift.get() : nullptr;
  engine::Text* amount = ui != nullptr ? ui->tGift.get() : nullptr;
  if (gift == nullptr) return;
  SetShown(amount, false);
  const GiftKind kind = Kind(giveCoin);
  // Back to opaque white, since an earlier gift may have left its tint or a transparent image
  // here.
  gift->color = glm::vec4(1.0f);
  switch (kind) {
    case GiftKind::Coins:
      gift->sprite.name = sCoin.name;
      gift->transform().setLocalScale(glm::vec3(GIFT_SMALL_SCALE));
      if (amount == nullptr) return;
      amount->text = CoinLabel(coin);
      // The amount appears COIN_TEXT_DELAY later than the picture. The label is held by Ref
      // because it may no longer exist by then.
      InvokeCallback(COIN_TEXT_DELAY,
                     [shown = engine::Ref<engine::Text>(amount)] { SetShown(shown.get(), true); });
      return;
    case GiftKind::Bonus:
      if (const BonusActivation* source = FindBonus(bonus)) CopyPicture(*source, *gift);
      gift->transform().setLocalScale(glm::vec3(GIFT_SMALL_SCALE));
      return;
    case GiftKind::Character:
      if (character != nullptr) gift->sprite = character->sprite;
      gift->transform().setLocalScale(glm::vec3(1.0f));
      return;
    case GiftKind::Nothing:
      gift->sprite.name.clear();
      // With no sprite to show, the image is made transparent.
      SetAlpha(*gift, 0.0f);
      return;
  }
}

// Binds the drawn values to the scroll's callback. The kind is worked out when the callback runs,
// and it matches the painted one as long as _click has not changed since the scroll was opened.
engine::Action MenuChest::OnGift(bool giveCoin, int coin, BonusManager::Bonus bonus, Character* character) {
  return
      [self = engine::Ref<MenuChest>(this), giveCoin, coin, bonus, skin = engine::Ref<Character>(character)] {
        if (MenuChest* menu = self.get()) menu->Grant(menu->Kind(giveCoin), coin, bonus, skin.get());
      };
}

void MenuChest::Grant(GiftKind kind, int coin, BonusManager::Bonus bonus, const Character* character) {
  DataManager* data = dataManager();
  // Without a data manager nothing is given and _click stays put, so the next opening is for the
  // same tier.
  if (data == nullptr) return;
  switch (kind) {
    case GiftKind::Coins:
      data->SetCoins(data->GetCoins() + coin);
      break;
    case GiftKind::Bonus:
      // Only marked here; SetBonuses registers it later. Winning the same bonus twice leaves a
      // single mark.
      _bonusList[static_cast<std::size_t>(bonus)] = true;
      break;
    case GiftKind::Character:
      if (character != nullptr) data->UnlockCharacter(character->label);
      break;
    case GiftKind::Nothing:
      break;
  }
  engine::Trace::event("chest_gift")
      .integer("click", _click)
      .str("gift", GiftName(kind))
      .integer("coins", kind == GiftKind::Coins ? coin : 0)
      .str("bonus", kind == GiftKind::Bonus ? BonusName(bonus) : "")
      .str("character", kind == GiftKind::Character && character != nullptr ? character->label : "")
      .integer("balance", data->GetCoins());
  // Comes last: the kind and the trace above belong to the count before this gift. After the first
  // gift _click goes from 0 to 1, which makes the next scroll cost an advertisement.
  ++_click;
}

void MenuChest::OnScrollEnd() {
  if (engine::Button* next = bNext.get()) {
    // Relies on Grant having counted the gift already. Before the last tier the button keeps the
    // faint refusal look from ResetNext; from then on it reads as a solid next button.
    if (_click >= GIFT_TIERS) {
      if (auto* image = next->gameObject().getComponent<engine::Image>()) SetAlpha(*image, 1.0f);
      if (engine::Text* label = next->gameObject().getComponentInChildren<engine::Text>(true)) {
        SetNextLabel(*label, Plumory::I18nKeys::NEXT);
        label->color = glm::vec4(1.0f);
      }
    }
    SetShown(next, true);
  }
  for (const Scroll& scroll : scrolls) {
    // The free gift is used up, so the remaining scrolls switch to the advertisement mark.
    SetShown(ChildObject(scroll.button.get(), kFreeMark), false);
    SetShown(ChildObject(scroll.button.get(), kAdMark), true);
    const UIScroll* ui = scroll.ui.get();
    // Only scrolls still closed come back; a pair without its widget stays hidden.
    SetShown(scroll.button.get(), ui != nullptr && !ui->isUnlocked());
  }
}

// Takes the sprite name and the colour but not the scale, which each caller sets. The target is
// left untouched when the offer button has no picture child.
void MenuChest::CopyPicture(const BonusActivation& source, engine::Image& target) {
  const engine::GameObject* holder = ChildObject(&source, kBonusPictureChild);
  const engine::Image* picture = holder != nullptr ? holder->getComponent<engine::Image>() : nullptr;
  if (picture == nullptr) return;
  target.sprite.name = picture->sprite.name;
  target.color = picture->color;
}

// Null when no offer button carries this bonus.
const BonusActivation* MenuChest::FindBonus(BonusManager::Bonus bonus) const {
  for (const engine::Ref<BonusActivation>& entry : _bonuses) {
    if (const BonusActivation* b = entry.get(); b != nullptr && b->bonus == bonus) return b;
  }
  return nullptr;
}

void MenuChest::OnBack() {
  // Going back equals pressing next. While that button is hidden, as during an unrolling, the
  // press has no effect.
  Press(bNext.get());
}

void MenuChest::Next() {
  TraceButton(name(), "bNext");
  // The count is copied at the press, so the callback does not need the screen to be alive when
  // the advertisement closes.
  ShowInterstitial([gifts = _click] {
    engine::Trace::event("chest_next").integer("gifts", gifts);
    if (Game* g = game()) g->setState(Game::States::Home);
  });
}

void MenuChest::SetBonuses() {
  Game* g = game();
  BonusManager* registry = g != nullptr ? g->bonusManager.get() : nullptr;
  // Returns before touching the marks, so bonuses won stay pending for a later call.
  if (registry == nullptr) return;
  MenuHome* home = g->menuHome.get();
  Bonuses* panel = home != nullptr ? home->bonuses.get() : nullptr;
  for (std::size_t index = 0; index < _bonusList.size(); ++index) {
    if (!_bonusList[index]) continue;
    // Tells the home panel that a bonus was taken, which its Reset takes into account before
    // clearing the held ones.
    if (panel != nullptr) panel->SetActive();
    registry->SetBonus(static_cast<BonusManager::Bonus>(index));
    // Cleared once registered, so calling this again does not grant the same bonus for another
    // level.
    _bonusList[index] = false;
    engine::Trace::event("chest_bonus_registered").str("bonus", BonusManager::BonusNames()[index]);
  }
}

}  // namespace Quorvex
