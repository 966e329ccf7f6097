#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Quorvex::Plumory {

// The names of every sound effect the game's code asks the sound manager for. Callers pass these
// rather than literals, so that content validation can check that each has a clip in
// "Sounds/Effects". Names made at play time, a prefix followed by a number drawn at random, are
// families.
class SoundNames {
 public:
  // The names `prefix` followed by each decimal number from `first` to `last`.
  struct Family {
    std::string_view prefix;
    int first;
    int last;

    std::string Name(int number) const;
    int Count() const { return last - first + 1; }
  };

  // Game states and menus.
  static constexpr std::string_view WIN = "Win";
  static constexpr std::string_view LOSE = "Lose";
  static constexpr std::string_view POP = "Pop";
  // Props and world events.
  static constexpr std::string_view HOSTAGE_HELP = "HostageHelp";
  static constexpr std::string_view CRATE_BREAK = "CrateBreak";
  static constexpr std::string_view GATES_UNLOCK = "GatesUnlock";
  static constexpr std::string_view GATES_SQUEAK = "GatesSqueak";
  static constexpr std::string_view EXPLOSION = "Explosion";
  static constexpr Family ENEMY_DEATH{"EnemyDeath", 0, 3};
  // The character's cues.
  static constexpr std::string_view SIGN = "Sign";
  static constexpr std::string_view CAST = "Cast";
  static constexpr std::string_view FAIL_CAST = "FailCast";
  static constexpr std::string_view JUMPING = "Jumping";
  static constexpr std::string_view LANDING = "Landing";
  static constexpr std::string_view FIRE_BALL = "FireBall";
  static constexpr std::string_view LASER = "Laser";
  static constexpr std::string_view PARALYSIS = "Paralysis";
  static constexpr std::string_view SINGLE_PISTOL = "SinglePistol";
  static constexpr std::string_view MUTATION = "Mutation";
  static constexpr std::string_view BATS = "Bats";
  static constexpr std::string_view SHOOTING_BALLS = "ShootingBalls";
  static constexpr std::string_view INVOKE_QUEEN_BUG = "InvokeQueenBug";
  static constexpr std::string_view SHURIKENS = "Shurikens";
  static constexpr std::string_view SHURIKEN_IMPACT = "ShurikenImpact";
  static constexpr std::string_view TORNADO = "Tornado";
  static constexpr std::string_view FIRE_PUNCH = "FirePunch";
  static constexpr std::string_view BALL_RAITON = "BallRaiton";
  static constexpr std::string_view BLACK_HOLE = "BlackHole";
  static constexpr std::string_view BUBBLE_BLAST = "BubbleBlast";
  static constexpr std::string_view EXPLOSION2 = "Explosion2";
  static constexpr std::string_view GLOVE = "Glove";
  static constexpr std::string_view EXPLOSION_METEOR = "ExplosionMeteor";
  static constexpr std::string_view POWER_CHARGE = "PowerCharge";
  static constexpr std::string_view CHARGE_ICE = "ChargeIce";
  static constexpr std::string_view ICE_EXPLOSION = "IceExplosion";
  static constexpr std::string_view RESIZED = "Resized";
  static constexpr std::string_view BREAK_ARMOR = "BreakArmor";
  static constexpr std::string_view FOOT = "Foot";
  static constexpr std::string_view SABER_DRAW = "SaberDraw";
  static constexpr std::string_view SWING = "Swing";
  static constexpr std::string_view LASER_MUTATION = "LaserMutation";
  static constexpr std::string_view BUMPER = "Bumper";
  static constexpr std::string_view CHARM = "Charm";
  static constexpr std::string_view EDO_TENSEI = "EdoTensei";
  static constexpr std::string_view COIN = "Coin";
  static constexpr std::string_view WATERCANON = "Watercanon";
  static constexpr std::string_view SPLASH = "Splash";
  static constexpr std::string_view BOOST = "Boost";
  static constexpr std::string_view ULTIMATE_READY = "UltimateReady";
  static constexpr std::string_view FLAMETHROWER = "Flamethrower";
  static constexpr std::string_view EARTH_QUAKE = "EarthQuake";
  static constexpr std::string_view SWORD_CLASH = "SwordClash";
  static constexpr std::string_view UNROLLING_SCROLL = "UnrollingScroll";
  // The allies.
  static constexpr std::string_view BLOWGUN = "Blowgun";
  static constexpr Family MONKEY{"Monkey", 1, 4};
  static constexpr Family WOLF_CUTE_ATTACK{"WolfCuteAttack", 1, 3};
  static constexpr Family BEAR{"Bear", 1, 3};
  static constexpr Family TURKEY{"Turkey", 1, 3};

  // Every name above, families spelled out, each once.
  static std::vector<std::string> All();
};

}  // namespace Quorvex::Plumory
