#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/IDamageable.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// An enemy that takes several hits: each hit first costs an armour point (the last one breaks
// the armour), then a hit point, whatever its kind; the hit that takes the last hit point is
// dispatched like a hit on any enemy, which decides how the boss dies. Every counted hit makes
// it invincible for half a second, which also paces a skill that stays in contact to two hits a
// second. Armour hits flash the armour grey, the others the body. It wears its armour pieces
// while, and only while, it has armour points.
class EnemyBoss final : public Enemy, public IDamageable {
  ENGINE_COMPONENT(EnemyBoss)

 public:
  static constexpr float HIT_INVINCIBILITY = 0.5f;
  static constexpr float FLASH_TIME = 0.3f;
  static constexpr int FLASH_COUNT = 8;
  static constexpr glm::vec4 FLASH_COLOUR{0.5f, 0.5f, 0.5f, 1.0f};

  // Set on the template.
  int startHps = 0;
  int startArmor = 0;
  // The renderers of the body (the boss's look without its armour), flashed on hit-point hits;
  // the whole boss when unset.
  engine::Ref<engine::GameObject> body;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  // The boss wears its armour exactly while it has armour points.
  void start() override;
  void onTriggerStay(engine::Collider& other) override;

  void Damage(SkillInfos::SkillType skillType, engine::Collider* from) override;
  // Flashes every mesh renderer on or below each of `parts` to `color` and back.
  void FlashColorsMeshRenderer(const std::vector<engine::Ref<engine::GameObject>>& parts,
                               const glm::vec4& color);
  // Flashes the renderers of the body look to `color` and back.
  void FlashColorsSkinnedRenderer(engine::GameObject& look, const glm::vec4& color);

  int hps() const override { return _hps; }
  void setHps(int value) override { _hps = value; }
  int armorHps() const override { return _armorHps; }
  void setArmorHps(int value) override { _armorHps = value; }
  int maxHps() const override { return _maxHps; }
  void setMaxHps(int value) override { _maxHps = value; }
  int maxArmor() const override { return _maxArmor; }
  void setMaxArmor(int value) override { _maxArmor = value; }

 private:
  void flash(engine::GameObject& root, const glm::vec4& color);

  int _hps = 0;
  int _armorHps = 0;
  int _maxHps = 0;
  int _maxArmor = 0;
};

}  // namespace Quorvex
