/*
 * Spells out the sound effect names that the header declares as constants, so that they can be
 * walked as one list. All() copies the fixed names first, then expands each numbered family
 * through Family::Name. The two arrays are kept by hand: a constant added to the header stays out
 * of the list until it is added here too.
 */
#include "game/services/SoundNames.h"

#include <array>

namespace Quorvex::Plumory {

// Appends the number in plain decimal with no padding, so ENEMY_DEATH.Name(2) gives "EnemyDeath2".
// The number is not checked against `first` and `last`: MONKEY.Name(7) gives "Monkey7", a name
// All() does not list.
std::string SoundNames::Family::Name(int number) const {
  return std::string(prefix) + std::to_string(number);
}

// Builds a new vector on each call: the 53 fixed names, then 4 + 4 + 3 + 3 + 3 = 17 family names,
// 70 in all.
std::vector<std::string> SoundNames::All() {
  using S = SoundNames;
  // The array's size is deduced from the list, so a name can be added or removed without changing
  // a count.
  static constexpr std::array kNames{S::WIN,
                                     S::LOSE,
                                     S::POP,
                                     S::HOSTAGE_HELP,
                                     S::CRATE_BREAK,
                                     S::GATES_UNLOCK,
                                     S::GATES_SQUEAK,
                                     S::EXPLOSION,
                                     S::SIGN,
                                     S::CAST,
                                     S::FAIL_CAST,
                                     S::JUMPING,
                                     S::LANDING,
                                     S::FIRE_BALL,
                                     S::LASER,
                                     S::PARALYSIS,
                                     S::SINGLE_PISTOL,
                                     S::MUTATION,
                                     S::BATS,
                                     S::SHOOTING_BALLS,
                                     S::INVOKE_QUEEN_BUG,
                                     S::SHURIKENS,
                                     S::SHURIKEN_IMPACT,
                                     S::TORNADO,
                                     S::FIRE_PUNCH,
                                     S::BALL_RAITON,
                                     S::BLACK_HOLE,
                                     S::BUBBLE_BLAST,
                                     S::EXPLOSION2,
                                     S::GLOVE,
                                     S::EXPLOSION_METEOR,
                                     S::POWER_CHARGE,
                                     S::CHARGE_ICE,
                                     S::ICE_EXPLOSION,
                                     S::RESIZED,
                                     S::BREAK_ARMOR,
                                     S::FOOT,
                                     S::SABER_DRAW,
                                     S::SWING,
                                     S::LASER_MUTATION,
                                     S::BUMPER,
                                     S::CHARM,
                                     S::EDO_TENSEI,
                                     S::COIN,
                                     S::WATERCANON,
                                     S::SPLASH,
                                     S::BOOST,
                                     S::ULTIMATE_READY,
                                     S::FLAMETHROWER,
                                     S::EARTH_QUAKE,
                                     S::SWORD_CLASH,
                                     S::UNROLLING_SCROLL,
                                     S::BLOWGUN};
  static constexpr std::array kFamilies{S::ENEMY_DEATH, S::MONKEY, S::WOLF_CUTE_ATTACK, S::BEAR, S::TURKEY};
  std::vector<std::string> names(kNames.begin(), kNames.end());
  for (const Family& family : kFamilies) {
    // Both bounds are included, and a family need not start at 1: ENEMY_DEATH runs from 0 to 3 and
    // gives four names, BEAR from 1 to 3 gives three.
    for (int number = family.first; number <= family.last; ++number) names.push_back(family.Name(number));
  }
  return names;
}

}  // namespace Quorvex::Plumory
