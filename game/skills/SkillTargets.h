#pragma once

#include <vector>

#include "game/player/SkillInfos.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
struct Collision;
}  // namespace engine

namespace Quorvex {

class Enemy;

// What the skill objects ask of the enemies and props they touch. The breakable props, the
// explosive barrels and the enemies' damage, paralysis and eating points are reached from here
// only, so each skill object reads the same rule.
class SkillTargets {
 public:
  SkillTargets() = delete;

  // A breakable prop: the object carries a "DestructibleObjet" component.
  static bool IsDestructible(const engine::GameObject& object);
  // An explosive barrel: the object carries a "TNT" component.
  static bool IsExplosive(const engine::GameObject& object);
  // The enemy on the object touched: on the collider's object, else on its body's object.
  static Enemy* EnemyOf(const engine::Collision& collision);
  static Enemy* EnemyOf(const engine::Collider& collider);

  // Hands a hit of `type` to the enemy's damage rules ("skill_hit" in the trace); `from` is the
  // skill's collider that touched, if any.
  static void Damage(Enemy& enemy, SkillInfos::SkillType type, engine::Collider* from);
  // Stops the enemy's agent for `time` seconds, its animation following, and shows its paralysis
  // effect of `skillLevel` ("paralysis" in the trace).
  static void Paralyse(Enemy& enemy, float time, int skillLevel);
  // The points on the enemy's body that bugs fly to while they eat it.
  static void EatingPoints(const Enemy& enemy, std::vector<engine::Transform*>& out);

 private:
  static bool HasComponentNamed(const engine::GameObject& object, std::string_view typeName);
};

}  // namespace Quorvex
