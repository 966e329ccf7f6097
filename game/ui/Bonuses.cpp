#include "game/ui/Bonuses.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/ui/AMenu.h"
#include "game/ui/BonusActivation.h"

namespace Quorvex {

Bonuses::Bonuses(const Bonuses& other)
    : QXBehaviour(other), bNo(other.bNo), bPlay(other.bPlay), bParent(other.bParent) {}

void Bonuses::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bNo", bNo, "Button");
  visitor.field("bPlay", bPlay, "Button");
  visitor.field("bParent", bParent, "Transform");
}

void Bonuses::awake() {
  QXBehaviour::awake();
  CollectButtons();
}

void Bonuses::CollectButtons() {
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
  if (_bonusActive) ++_currentTimeBonusActive;
  if (_currentTimeBonusActive % 2 == 0) {
    _bonusActive = false;
  } else if (_bonusActive) {
    engine::Trace::event("bonus_offer").str("action", "kept");
    return;
  }
  if (BonusManager* registry = Registry()) registry->ResetBonuses();
  _bonusInfos.clear();
  for (const engine::Ref<engine::Button>& button : _bValidate) {
    engine::Button* b = button.get();
    _bonusInfos.emplace_back(b != nullptr ? b->gameObject().getComponent<BonusActivation>() : nullptr);
    AMenu::SetShown(b, false);
  }
}

void Bonuses::Activate() {
  CollectButtons();
  const int count = static_cast<int>(_bValidate.size());
  if (count >= 2) {
    const int first = random().range(0, count);
    int second = random().range(0, count - 1);
    if (second >= first) ++second;
    Offer(0, first);
    Offer(1, second);
  }
  AMenu::SetShown(bNo.get(), false);
  AMenu::SetShown(bPlay.get(), false);
  if (engine::Button* no = bNo.get()) {
    no->removeAllListeners();
    no->onClick.subscribe([self = engine::Ref<Bonuses>(this)] {
      if (Bonuses* b = self.get()) b->Decline();
    });
  }
  _noTimer.cancel();
  _noTimer = InvokeCallback(NO_DELAY, [this] { ActivateNo(); });
  engine::Trace::event("bonus_offer")
      .str("action", "offered")
      .integer("slot0", bonusIndexes[0])
      .integer("slot1", bonusIndexes[1]);
}

void Bonuses::Offer(int slot, int index) {
  bonusIndexes[static_cast<std::size_t>(slot)] = index;
  engine::Button* button = _bValidate[static_cast<std::size_t>(index)].get();
  if (button == nullptr) return;
  button->removeAllListeners();
  button->onClick.subscribe([self = engine::Ref<Bonuses>(this), slot] {
    if (Bonuses* b = self.get()) b->TakeOffer(slot);
  });
  AMenu::SetShown(button, true);
}

void Bonuses::TakeOffer(int slot) {
  AMenu::TraceButton("MenuHome", "bonus");
  AMenu::ShowRewarded([self = engine::Ref<Bonuses>(this), slot](bool earned) {
    Bonuses* b = self.get();
    if (b != nullptr && earned) b->OnOfferRewarded(slot);
  });
}

void Bonuses::OnOfferRewarded(int slot) {
  _noTimer.cancel();
  const int index = bonusIndexes[static_cast<std::size_t>(slot)];
  const std::size_t at = static_cast<std::size_t>(index);
  const BonusActivation* info = at < _bonusInfos.size() ? _bonusInfos[at].get() : nullptr;
  const BonusManager::Bonus bonus = info != nullptr ? info->bonus : BonusManager::Bonus::None;
  if (BonusManager* registry = Registry()) registry->SetBonus(bonus);
  AMenu::SetShown(bNo.get(), false);
  AMenu::SetShown(bPlay.get(), true);
  SetActive();
  engine::Trace::event("bonus_offer")
      .str("action", "taken")
      .integer("slot", slot)
      .integer("bonus", static_cast<int>(bonus));
}

void Bonuses::Decline() {
  AMenu::TraceButton("MenuHome", "bNo");
  AMenu::ShowInterstitial([] {
    if (Game* g = game()) g->setState(Game::States::Playing);
    AMenu::PlayPop();
  });
}

void Bonuses::ActivateLastBonus(BonusManager::Bonus prevBonus) {
  if (prevBonus == BonusManager::Bonus::None) return;
  if (BonusManager* registry = Registry()) registry->SetBonus(prevBonus);
}

void Bonuses::SetActive() {
  _bonusActive = true;
}

void Bonuses::ActivateNo() {
  AMenu::SetShown(bNo.get(), true);
}

}  // namespace Quorvex
