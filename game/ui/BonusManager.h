#pragma once

#include <array>
#include <span>
#include <string_view>

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The registry of the one-level bonuses the player holds, reached as GAME.bonusManager.
class BonusManager : public QXBehaviour {
  ENGINE_COMPONENT(BonusManager)

 public:
  enum class Bonus {
    None = 0,
    Meteor = 1,
    IceBall = 2,
    Dog = 3,
    Bear = 4,
    Gift = 5,
    EdoTensei = 6,
    TnTurkey = 7,
    MonkeyGang = 8,
    Moskito = 9,
    Chains = 10,
    Count = 11
  };
  // The enumerators' names in value order, as content writes them.
  static std::span<const std::string_view> BonusNames();

  // Whether any bonus is held; `first` and `second` receive the two lowest held bonuses (None
  // where there is none). The caller passes both as None.
  bool HasBonus(Bonus& first, Bonus& second) const;
  bool GetBonus(Bonus bonus) const;
  void SetBonus(Bonus bonus);
  void ResetBonuses();

 private:
  static constexpr std::size_t kEntries = static_cast<std::size_t>(Bonus::Count);
  std::array<bool, kEntries> _bonusList{};
};

}  // namespace Quorvex
