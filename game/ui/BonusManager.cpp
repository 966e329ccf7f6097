/*
 * Keeps one held flag per bonus and uses the enum value as the index into both the flags and the
 * name table. Setting and resetting also write a trace event. Flags stay set until ResetBonuses
 * clears them all together.
 */
#include "game/ui/BonusManager.h"

#include "engine/core/Trace.h"

namespace Quorvex {

namespace {
constexpr std::array<std::string_view, 12> kBonusNames{"None",       "Meteor",  "IceBall",   "Dog",
                                                       "Bear",       "Gift",    "EdoTensei", "TnTurkey",
                                                       "MonkeyGang", "Moskito", "Chains",    "Count"};

std::size_t IndexOf(BonusManager::Bonus bonus) {
  return static_cast<std::size_t>(bonus);
}
}  // namespace

std::span<const std::string_view> BonusManager::BonusNames() {
  return kBonusNames;
}

bool BonusManager::HasBonus(Bonus& first, Bonus& second) const {
  // With the flags 3 and 7 set, `first` becomes Dog and `second` TnTurkey, and the scan stops
  // there.
  for (std::size_t i = 0; i < kEntries; ++i) {
    if (!_bonusList[i]) continue;
    if (first != Bonus::None) {
      second = static_cast<Bonus>(i);
      return true;
    }
    first = static_cast<Bonus>(i);
  }
  return first != Bonus::None;
}

bool BonusManager::GetBonus(Bonus bonus) const {
  return IndexOf(bonus) < kEntries && _bonusList[IndexOf(bonus)];
}

void BonusManager::SetBonus(Bonus bonus) {
  // Count is 11, one past the last flag, so it is rejected here.
  if (IndexOf(bonus) >= kEntries) return;
  _bonusList[IndexOf(bonus)] = true;
  engine::Trace::event("bonus_set").str("bonus", kBonusNames[IndexOf(bonus)]);
}

void BonusManager::ResetBonuses() {
  _bonusList.fill(false);
  engine::Trace::event("bonus_reset");
}

}  // namespace Quorvex
