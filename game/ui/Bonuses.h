#pragma once

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TimerHandle.h"
#include "game/core/QXBehaviour.h"
#include "game/ui/BonusManager.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace Quorvex {

class BonusActivation;

// The bonus offer of the home screen: two offer buttons, each taken for a rewarded
// advertisement, and a decline button that fades in after a while and starts the level. A taken
// bonus is kept for one more home visit, then cleared.
class Bonuses : public QXBehaviour {
  ENGINE_COMPONENT(Bonuses)

 public:
  static constexpr float NO_DELAY = 1.5f;

  Bonuses() = default;
  // A copy (template instantiation) starts with no offer and no bonus taken.
  Bonuses(const Bonuses& other);

  engine::Ref<engine::Button> bNo;
  // The home screen's play button, hidden during an offer.
  engine::Ref<engine::Button> bPlay;
  // Parent of the offer buttons.
  engine::Ref<engine::Transform> bParent;
  // The offer button index shown in slot 0 and slot 1 (-1 before the first offer).
  std::array<int, 2> bonusIndexes{-1, -1};

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  // At every home initialisation: clears the held bonuses and hides the offer, unless a bonus
  // taken on the previous visit is due for one more level.
  void Reset();
  // Starts an offer of two different bonuses.
  void Activate();
  // Registers `prevBonus` again (nothing for None).
  void ActivateLastBonus(BonusManager::Bonus prevBonus);
  // Marks a bonus as taken (an offer or the chest).
  void SetActive();
  // Shows the decline button.
  void ActivateNo();

  bool bonusActive() const { return _bonusActive; }
  // The offer buttons, in child order under bParent.
  const std::vector<engine::Ref<engine::Button>>& offerButtons() const { return _bValidate; }

 private:
  void CollectButtons();
  void Offer(int slot, int index);
  void TakeOffer(int slot);
  void OnOfferRewarded(int slot);
  void Decline();
  BonusManager* Registry() const;

  std::vector<engine::Ref<engine::Button>> _bValidate;
  std::vector<engine::Ref<BonusActivation>> _bonusInfos;
  bool _collected = false;
  bool _bonusActive = false;
  int _currentTimeBonusActive = 0;
  engine::TimerHandle _noTimer;
};

}  // namespace Quorvex
