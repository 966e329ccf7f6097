#pragma once

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TimerHandle.h"
#include "game/core/QXBehaviour.h"
#include "game/ui/BonusManager.h"

namespace engine {
class Button;
class GameObject;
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
  static constexpr float FADE_TIME = 1.5f;
  // Space between the two offered buttons, side by side.
  static constexpr float SLOT_GAP = 50.0f;

  Bonuses() = default;
  // A copy (template instantiation) starts with no offer and no bonus taken.
  Bonuses(const Bonuses& other);

  engine::Ref<engine::Button> bNo;
  // The home screen's play button, hidden during an offer.
  engine::Ref<engine::Button> bPlay;
  // Parent of the offer buttons.
  engine::Ref<engine::Transform> bParent;
  // The offer button index shown in slot 0 and slot 1 (-1 before the first offer, and for a slot
  // that no button can fill).
  std::array<int, 2> bonusIndexes{-1, -1};
  // Hidden when the panel is created.
  std::vector<engine::Ref<engine::GameObject>> newBonuses;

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
  // A button index drawn with the weight of each button's chance.
  int SelectIndex();
  // Draws and shows the two offers.
  void SelectTwoBonuses();
  // Offers in `activatedBonus` (the slot) the button `bonusIndex`, or another draw when that button
  // is taken by slot 0 or its bonus is excluded by the current map.
  void EnableBonus(int activatedBonus, int bonusIndex);
  // Fades `button` in: its text to opaque white, its image to green.
  void Activate(engine::Button* button);
  // Fades the decline button in.
  void ActivateNo();
  // Fades the play button in.
  void ActivatePlay();

  bool bonusActive() const { return _bonusActive; }
  // The offer buttons, in child order under bParent.
  const std::vector<engine::Ref<engine::Button>>& offerButtons() const { return _bValidate; }

 private:
  void CollectButtons();
  bool Offerable(int slot, int index) const;
  bool Excluded(BonusManager::Bonus bonus) const;
  BonusManager::Bonus BonusOf(int index) const;
  static void PlaceInSlot(engine::Button* button, int slot);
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
