/*
 * Runs a two-slot offer in which a rewarded advertisement pays for a bonus. Reset clears or keeps
 * the held bonuses and rebuilds _bonusInfos, which runs parallel to the button list _bValidate, so
 * it has to come before Activate draws by chance. Activate fills both slots, wires the buttons and
 * starts the timer that brings in the decline button. A watched advertisement ends in
 * OnOfferRewarded, which registers the bonus and shows play; declining goes through an
 * interstitial to the Playing state.
 */
#include "game/ui/Bonuses.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/ui/AMenu.h"
#include "game/ui/BonusActivation.h"
#include "game/world/Map.h"

namespace Quorvex {

namespace {
constexpr glm::vec4 kClear{1.0f, 1.0f, 1.0f, 0.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

std::string_view NameOf(BonusManager::Bonus bonus) {
  return BonusManager::BonusNames()[static_cast<std::size_t>(bonus)];
}

// Starts from transparent white and tweens to `end`. Without a tween manager the end colour is set
// at once, so the graphic still becomes visible.
void FadeColour(engine::TweenManager* tweens, engine::Graphic& graphic, const glm::vec4& end,
                float duration) {
  graphic.color = kClear;
  if (tweens == nullptr) {
    graphic.color = end;
    return;
  }
  // An earlier fade on the same graphic would go on writing its colour against the new one.
  tweens->kill(graphic);
  engine::Graphic* target = &graphic;
  tweens->vec4To(
      target, [target] { return target->color; }, [target](const glm::vec4& c) { target->color = c; }, end,
      duration);
}
}  // namespace

// The button lists are left out too: they refer to the other panel's buttons, and the copy
// collects its own.
Bonuses::Bonuses(const Bonuses& other)
    : QXBehaviour(other),
      bNo(other.bNo),
      bPlay(other.bPlay),
      bParent(other.bParent),
      newBonuses(other.newBonuses) {}

void Bonuses::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bNo", bNo, "Button");
  visitor.field("bPlay", bPlay, "Button");
  visitor.field("bParent", bParent, "Transform");
  visitor.field("newBonuses", newBonuses, "GameObject");
}

void Bonuses::awake() {
  QXBehaviour::awake();
  for (const engine::Ref<engine::GameObject>& object : newBonuses) AMenu::SetShown(object.get(), false);
  CollectButtons();
}

void Bonuses::CollectButtons() {
  // Does its work on the first call from awake, Reset or Activate, whichever comes first. The flag
  // is raised before the parent check, so there is a single attempt.
  if (_collected) return;
  _collected = true;
  engine::Transform* parent = bParent.get();
  if (parent == nullptr) return;
  std::vector<engine::Button*> buttons;
  for (engine::Transform* child : parent->children())
    child->gameObject().getComponentsInChildren(buttons, true);
  for (engine::Button* button : buttons) _bValidate.emplace_back(button);
}

BonusManager* Bonuses::Registry() const {
  Game* g = game();
  return g != nullptr ? g->bonusManager.get() : nullptr;
}

void Bonuses::Reset() {
  CollectButtons();
  // The counter moves only while a bonus is active. A bonus taken at counter 0 makes the next
  // Reset count 1, which is odd, so it is kept; the one after counts 2, which is even, so the flag
  // drops and the registry is cleared.
  if (_bonusActive) ++_currentTimeBonusActive;
  if (_currentTimeBonusActive % 2 == 0) {
    _bonusActive = false;
  } else if (_bonusActive) {
    engine::Trace::event("bonus_cadence").str("decision", "kept").integer("counter", _currentTimeBonusActive);
    return;
  }
  engine::Trace::event("bonus_cadence")
      .str("decision", "cleared")
      .integer("counter", _currentTimeBonusActive);
  if (BonusManager* registry = Registry()) registry->ResetBonuses();
  _bonusInfos.clear();
  // One entry is added per button, even a null one, so that an index means the same button in both
  // lists.
  for (const engine::Ref<engine::Button>& button : _bValidate) {
    engine::Button* b = button.get();
    BonusActivation* info = b != nullptr ? b->gameObject().getComponent<BonusActivation>() : nullptr;
    if (info != nullptr) info->Reset();
    _bonusInfos.emplace_back(info);
    AMenu::SetShown(b, false);
  }
}

void Bonuses::Activate() {
  CollectButtons();
  SelectTwoBonuses();
  AMenu::SetShown(bNo.get(), false);
  AMenu::SetShown(bPlay.get(), false);
  for (int slot = 0; slot < 2; ++slot) {
    const int index = bonusIndexes[static_cast<std::size_t>(slot)];
    engine::Button* button = index >= 0 ? _bValidate[static_cast<std::size_t>(index)].get() : nullptr;
    if (button == nullptr) continue;
    // Listeners from an earlier offer go first, or one tap would ask for several advertisements.
    button->removeAllListeners();
    button->onClick.subscribe([self = engine::Ref<Bonuses>(this), slot] {
      if (Bonuses* b = self.get()) b->TakeOffer(slot);
    });
  }
  if (engine::Button* no = bNo.get()) {
    no->removeAllListeners();
    no->onClick.subscribe([self = engine::Ref<Bonuses>(this)] {
      if (Bonuses* b = self.get()) b->Decline();
    });
  }
  _noTimer.cancel();
  _noTimer = InvokeCallback(NO_DELAY, [this] { ActivateNo(); });
  engine::Trace::event("bonus_offer")
      .str("first", NameOf(BonusOf(bonusIndexes[0])))
      .str("second", NameOf(BonusOf(bonusIndexes[1])))
      .integer("slot0", bonusIndexes[0])
      .integer("slot1", bonusIndexes[1]);
}

int Bonuses::SelectIndex() {
  int total = 0;
  for (const engine::Ref<BonusActivation>& info : _bonusInfos)
    total += info.get() != nullptr ? info->chance : 0;
  // The upper bound is exclusive. With chances 10, 20 and 30 the draw is 0 to 59: 0 to 10 gives
  // index 0, 11 to 30 gives 1 and 31 to 59 gives 2.
  const int draw = random().range(0, total);
  int running = 0;
  for (std::size_t i = 0; i < _bonusInfos.size(); ++i) {
    running += _bonusInfos[i].get() != nullptr ? _bonusInfos[i]->chance : 0;
    if (running >= draw) return static_cast<int>(i);
  }
  return 0;
}

void Bonuses::SelectTwoBonuses() {
  const int first = SelectIndex();
  const int second = SelectIndex();
  // Slot 0 must be settled first, because slot 1 is checked against bonusIndexes[0].
  EnableBonus(0, first);
  EnableBonus(1, second);
}

BonusManager::Bonus Bonuses::BonusOf(int index) const {
  const std::size_t at = static_cast<std::size_t>(index);
  const BonusActivation* info = index >= 0 && at < _bonusInfos.size() ? _bonusInfos[at].get() : nullptr;
  return info != nullptr ? info->bonus : BonusManager::Bonus::None;
}

bool Bonuses::Excluded(BonusManager::Bonus bonus) const {
  const Game* g = game();
  const Map* current = g != nullptr ? g->map() : nullptr;
  // The map lists enum values as plain ints; with no map loaded, nothing is excluded.
  if (current == nullptr) return false;
  const std::vector<int>& excluded = current->excludedBonus;
  return std::find(excluded.begin(), excluded.end(), static_cast<int>(bonus)) != excluded.end();
}

bool Bonuses::Offerable(int slot, int index) const {
  return !(slot == 1 && index == bonusIndexes[0]) && !Excluded(BonusOf(index));
}

void Bonuses::EnableBonus(int activatedBonus, int bonusIndex) {
  const int count = static_cast<int>(_bValidate.size());
  const std::size_t slot = static_cast<std::size_t>(activatedBonus);
  // The draw below repeats until a button fits: it must be able to end. A button fits when it is
  // drawable (a positive chance, or the first button, drawn by 0) and offerable in this slot.
  bool fits = false;
  for (int i = 0; i < count && !fits; ++i) {
    const BonusActivation* info =
        static_cast<std::size_t>(i) < _bonusInfos.size() ? _bonusInfos[i].get() : nullptr;
    fits = (i == 0 || (info != nullptr && info->chance > 0)) && Offerable(activatedBonus, i);
  }
  // An empty button list also ends here, which keeps the modulo below from dividing by zero.
  if (!fits) {
    bonusIndexes[slot] = -1;
    engine::Trace::event("bonus_offer_unmet").integer("slot", activatedBonus).integer("buttons", count);
    return;
  }
  int i = bonusIndex % count;
  while (!Offerable(activatedBonus, i)) i = SelectIndex() % count;
  bonusIndexes[slot] = i;
  engine::Button* button = _bValidate[static_cast<std::size_t>(i)].get();
  PlaceInSlot(button, activatedBonus);
  AMenu::SetShown(button, true);
}

void Bonuses::PlaceInSlot(engine::Button* button, int slot) {
  engine::RectTransform* rect =
      button != nullptr ? button->gameObject().getComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr) return;
  const float side = slot == 0 ? -1.0f : 1.0f;
  // For a width of 200 the offset is (200 + 50) / 2 = 125 to each side, which leaves 50 between
  // the facing edges when both buttons are equally wide and centred on their position.
  rect->anchoredPosition.x = side * (rect->sizeDelta.x + SLOT_GAP) * 0.5f;
}

void Bonuses::TakeOffer(int slot) {
  AMenu::TraceButton("MenuHome", "bonus");
  // The callback may come after the panel is gone, so it holds a Ref and checks it. Without a
  // reward the offer stays as it is.
  AMenu::ShowRewarded([self = engine::Ref<Bonuses>(this), slot](bool earned) {
    Bonuses* b = self.get();
    if (b == nullptr) return;
    if (earned) {
      b->OnOfferRewarded(slot);
    } else {
      engine::Trace::event("bonus_refused").integer("slot", slot);
    }
  });
}

void Bonuses::OnOfferRewarded(int slot) {
  // The pending decline fade has to go, or it would bring bNo back after it is hidden below.
  cancelTimers();
  _noTimer = {};
  const int index = bonusIndexes[static_cast<std::size_t>(slot)];
  const BonusManager::Bonus bonus = BonusOf(index);
  if (BonusManager* registry = Registry()) registry->SetBonus(bonus);
  if (index >= 0) {
    if (BonusActivation* info = _bonusInfos[static_cast<std::size_t>(index)].get()) info->Activated();
  }
  AMenu::SetShown(bNo.get(), false);
  ActivatePlay();
  SetActive();
  engine::Trace::event("bonus_taken").integer("slot", slot).str("bonus", NameOf(bonus));
}

void Bonuses::Decline() {
  AMenu::TraceButton("MenuHome", "bNo");
  engine::Trace::event("bonus_declined")
      .str("first", NameOf(BonusOf(bonusIndexes[0])))
      .str("second", NameOf(BonusOf(bonusIndexes[1])));
  AMenu::ShowInterstitial([] {
    if (Game* g = game()) g->setState(Game::States::Playing);
    AMenu::PlayPop();
  });
}

void Bonuses::ActivateLastBonus(BonusManager::Bonus prevBonus) {
  if (prevBonus == BonusManager::Bonus::None) return;
  // Leaves _bonusActive alone, so the count of visits in Reset is not affected.
  if (BonusManager* registry = Registry()) registry->SetBonus(prevBonus);
}

void Bonuses::SetActive() {
  _bonusActive = true;
}

void Bonuses::Activate(engine::Button* button) {
  if (button == nullptr) return;
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  if (engine::Text* text = button->gameObject().getComponentInChildren<engine::Text>(true))
    FadeColour(tweens, *text, kWhite, FADE_TIME);
  if (engine::Image* image = button->gameObject().getComponent<engine::Image>())
    FadeColour(tweens, *image, kGreen, FADE_TIME);
  // Shown after the fades have set their transparent start colour, so that the button does not
  // appear opaque first.
  AMenu::SetShown(button, true);
}

void Bonuses::ActivateNo() {
  Activate(bNo.get());
}

void Bonuses::ActivatePlay() {
  Activate(bPlay.get());
}

}  // namespace Quorvex
