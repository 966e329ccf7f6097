#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace Quorvex {

// The per-level tuning of one jutsu. Every array is indexed by the skill's upgrade level itself
// (entry 0 for level 0); content covers levels 0 to 2 for every array a skill's code reads. The
// readers below return nothing instead of reading past an array's end.
struct SkillDatas {
  // A template or sprite is named here and found by that name in the resource catalogue when it
  // is used, so the record stays plain data.
  using TemplateName = std::string;
  using SpriteName = std::string;

  static constexpr int NEVER_EXPLODES = 10;

  std::vector<float> colliderSize;              // radius of the projectile's sphere or capsule collider
  std::vector<float> colliderHeight;            // length scale of the laser beam
  std::vector<float> shootingSpeed;             // projectile speed, m/s (force factor for bubbles)
  std::vector<float> lifeDuration;              // seconds from launch to the end of life
  std::vector<float> animationSpeed;            // factor on the character's animation speed while casting
  int explodeInTheEndAtLevel = NEVER_EXPLODES;  // lowest level whose end of life is an explosion
  std::vector<TemplateName> explosionPrefab;    // spawned at the end of life of exploding levels
  std::vector<TemplateName> fxPrefab;           // the projectile launched
  std::vector<int> prices;                      // coin price of reaching the level
  std::vector<SpriteName> sprites;              // icon of the level

  // The fields by name, in the order above (content loading and validation).
  void reflect(engine::FieldVisitor& visitor);

  std::optional<float> colliderSizeAt(int level) const;
  std::optional<float> colliderHeightAt(int level) const;
  std::optional<float> shootingSpeedAt(int level) const;
  // Seconds until the end of life; none when the array has no entry for `level`: no timed end.
  std::optional<float> lifeAt(int level) const;
  // The speed factor; none when the array is empty (or short): the animation speed is unchanged.
  std::optional<float> animationSpeedAt(int level) const;
  // True when the end of life at `level` is an explosion rather than a fade.
  bool explodesAt(int level) const;
  std::optional<std::string_view> fxPrefabAt(int level) const;
  // The explosion of `level`; none when that level does not explode.
  std::optional<std::string_view> explosionPrefabAt(int level) const;
  std::optional<int> priceOf(int level) const;
  std::optional<std::string_view> spriteAt(int level) const;
  // True when level + 1 is on sale.
  bool hasUpgradeAfter(int level) const;
  // True when level + 1 is on sale and `coins` pay for it (the home screen's badge rule).
  bool canAffordUpgradeAfter(int level, int coins) const;
};

}  // namespace Quorvex
