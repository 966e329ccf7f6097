/*
 * Spends a boss's points one per counted hit and calls Enemy::Damage for the hit that empties
 * them. awake loads the counters from the template values and start derives isArmor from them, so
 * awake has to come first. After that, onTriggerStay turns each contact with a skill into a Damage
 * call, and the invincibility set at the end of Damage makes the following calls return early.
 * Both flash methods end in flash, which needs a TweenManager and does nothing without one.
 */
#include "game/enemies/EnemyBoss.h"

#include <string_view>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"

namespace Quorvex {

void EnemyBoss::reflect(engine::FieldVisitor& visitor) {
  Enemy::reflect(visitor);
  visitor.field("startHps", startHps);
  visitor.field("startArmor", startArmor);
  visitor.field("body", body, "GameObject");
}

void EnemyBoss::awake() {
  Enemy::awake();
  _hps = _maxHps = startHps;
  _armorHps = _maxArmor = startArmor;
}

void EnemyBoss::start() {
  // FractureManager::start reads isArmor to decide whether there is armour to break.
  isArmor = _armorHps > 0;
  Enemy::start();
}

void EnemyBoss::onTriggerStay(engine::Collider& other) {
  if (const auto* skill = other.gameObject().getComponentInParent<SkillInfos>()) Damage(skill->type, &other);
}

// A boss left alive with no points (charmed by its last hit) takes further hits as any enemy,
// so it can still be killed.
void EnemyBoss::Damage(SkillInfos::SkillType skillType, engine::Collider* from) {
  // Captures by reference, so each call logs the points as they stand at that moment: a hit on 3
  // armour points logs armorHps 2.
  auto trace = [&](std::string_view outcome) {
    engine::Trace::event("boss_damage")
        .str("name", name())
        .str("type", SkillInfos::SKILL_TYPE_NAMES[static_cast<std::size_t>(skillType)])
        .str("outcome", outcome)
        .integer("armorHps", _armorHps)
        .integer("hps", _hps);
  };
  if (!isAlive || invincibleTime() > 0.0f) return trace("ignored");
  if (_armorHps > 0) {
    --_armorHps;
    trace("armor");
    FlashColorsMeshRenderer(armor, FLASH_COLOUR);
    if (_armorHps == 0) BreakArmor();
  } else if (_hps > 0) {
    --_hps;
    trace("hp");
    engine::GameObject* look = body.get();
    FlashColorsSkinnedRenderer(look != nullptr ? *look : gameObject(), FLASH_COLOUR);
    // With startArmor 1 and startHps 2, the first hit takes the armour, the second leaves 1 hit
    // point, and the third reaches 0 and is the first to get here.
    if (_hps == 0) Enemy::Damage(skillType, from);
  } else {
    trace("no_points");
    Enemy::Damage(skillType, from);
  }
  SetInvincible(HIT_INVINCIBILITY);
}

void EnemyBoss::FlashColorsMeshRenderer(const std::vector<engine::Ref<engine::GameObject>>& parts,
                                        const glm::vec4& color) {
  for (const auto& part : parts) {
    // A part that no longer exists is skipped.
    if (engine::GameObject* p = part.get()) flash(*p, color);
  }
}

void EnemyBoss::FlashColorsSkinnedRenderer(engine::GameObject& look, const glm::vec4& color) {
  flash(look, color);
}

// A colour tween still running is completed first, so the flash ends on the renderer's own
// colour and not on a colour caught half-way.
void EnemyBoss::flash(engine::GameObject& root, const glm::vec4& color) {
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr) return;
  std::vector<engine::MeshRenderer*> renderers;
  root.getComponentsInChildren<engine::MeshRenderer>(renderers, true);
  for (engine::MeshRenderer* r : renderers) {
    tweens->kill(*r, true);
    tweens
        ->vec4To(
            r, [r] { return r->getColour(engine::MeshRenderer::kColour); },
            [r](const glm::vec4& c) { r->setColour(engine::MeshRenderer::kColour, c); }, color, FLASH_TIME)
        .ease(engine::Ease::Flash)
        .flashes(FLASH_COUNT);
  }
}

}  // namespace Quorvex
