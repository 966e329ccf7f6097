/*
 * Gives skill objects one place to classify what they touch and to act on enemies. Props are
 * recognised by component type name, and enemies by looking on the collider's object and then its
 * rigidbody's. Damage and Paralyse trace the effect before applying it to the enemy. Nothing is
 * stored here, so the calls need no set order.
 */
#include "game/skills/SkillTargets.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"

namespace Quorvex {

bool SkillTargets::HasComponentNamed(const engine::GameObject& object, std::string_view typeName) {
  for (const std::unique_ptr<engine::Component>& component : object.components()) {
    // The comparison is exact and case-sensitive, so renaming a component type also means changing
    // the string its caller passes.
    if (component->typeName() == typeName) return true;
  }
  return false;
}

bool SkillTargets::IsDestructible(const engine::GameObject& object) {
  return HasComponentNamed(object, "DestructibleObjet");
}

bool SkillTargets::IsExplosive(const engine::GameObject& object) {
  return HasComponentNamed(object, "TNT");
}

Enemy* SkillTargets::EnemyOf(const engine::Collider& collider) {
  if (Enemy* enemy = collider.gameObject().getComponent<Enemy>()) return enemy;
  // A collider may sit on a child object while the Enemy is on the object that owns the rigidbody.
  const engine::Rigidbody* body = collider.attachedRigidbody();
  return body != nullptr ? body->gameObject().getComponent<Enemy>() : nullptr;
}

Enemy* SkillTargets::EnemyOf(const engine::Collision& collision) {
  return collision.collider != nullptr ? EnemyOf(*collision.collider) : nullptr;
}

void SkillTargets::Damage(Enemy& enemy, SkillInfos::SkillType type, engine::Collider* from) {
  engine::Trace::event("skill_hit")
      .str("enemy", enemy.name())
      .str("type", SkillInfos::SKILL_TYPE_NAMES[static_cast<std::size_t>(type)])
      .str("from", from != nullptr ? std::string_view(from->name()) : std::string_view());
  enemy.Damage(type, from);
}

void SkillTargets::Paralyse(Enemy& enemy, float time, int skillLevel) {
  engine::Trace::event("paralysis").str("enemy", enemy.name()).num("time", time).integer("level", skillLevel);
  if (auto* agent = enemy.gameObject().getComponent<AgentController>()) agent->SetSpeed(0.0f, time, true);
  // The unsigned cast lets one comparison reject both ends: a level of -1 becomes a huge index and
  // shows no effect. The paralysis itself still applies.
  const auto index = static_cast<std::size_t>(skillLevel);
  if (index < enemy.fxParalysis.size()) {
    if (engine::GameObject* effect = enemy.fxParalysis[index].get()) effect->setActive(true);
  }
  enemy.isParalyzed = true;
  enemy.StopParalysis(time, skillLevel);
}

void SkillTargets::EatingPoints(const Enemy& enemy, std::vector<engine::Transform*>& out) {
  for (const engine::Ref<engine::Transform>& point : enemy.eatingPoints) {
    // Appends without clearing, so the caller's earlier entries stay; references that no longer
    // resolve are skipped.
    if (engine::Transform* p = point.get()) out.push_back(p);
  }
}

}  // namespace Quorvex
