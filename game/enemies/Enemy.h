#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/player/SkillInfos.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
class TweenManager;
}  // namespace engine

namespace Quorvex {

class AgentController;
class AggroBehaviour;
class FractureManager;

// A fighter on a step: sleeps until its step wakes it, walks at its target, kills it once close
// enough, and turns every hit of a player skill into one outcome by the hit's kind (armour break,
// sumo belly, knock-back, eaten, bubble, charm, mutation, or death with fragments). Every death
// ends with the removal of the enemy's object, which is how a step counts it gone.
class Enemy : public QXBehaviour {
  ENGINE_COMPONENT(Enemy)

 public:
  static constexpr float DEFAULT_KILL_RANGE = 2.5f;
  static constexpr float KILL_DELAY = 0.5f;
  static constexpr float ARMOR_INVINCIBILITY = 0.5f;
  static constexpr float BUMP_FRACTURE_DELAY = 2.0f;
  static constexpr float EATEN_COLLAPSE_DELAY = 1.0f;
  static constexpr float EATEN_FRACTURE_DELAY = 3.0f;
  static constexpr float BUBBLE_FRACTURE_DELAY = 3.0f;
  static constexpr float SKELETON_SHAKE_TIME = 1.6f;

  // Set on the templates.
  bool isArmor = false;
  bool isSumo = false;
  bool waitAction = false;
  engine::Ref<engine::GameObject> mount;
  std::vector<engine::Ref<engine::Transform>> objectsToHide;
  std::vector<engine::Ref<engine::Transform>> eatingPoints;
  std::vector<engine::Ref<engine::GameObject>> objectsToFall;
  std::vector<engine::Ref<engine::GameObject>> armor;
  // The paralysis effect of each skill level (0 to 2), off until a paralysis switches it on.
  std::vector<engine::Ref<engine::GameObject>> fxParalysis;
  engine::Ref<engine::GameObject> fxCharm;
  engine::Ref<engine::GameObject> Mutation;
  float killRange = DEFAULT_KILL_RANGE;
  int sumoLife = 0;
  engine::Ref<engine::Transform> _sumoBelly;
  // Of the same scene object, taken on the first frame; may be absent.
  engine::Ref<FractureManager> fractureManager;

  // Run-time state.
  bool isAlive = true;
  bool isActive = false;
  bool isCharmed = false;
  bool isPunched = false;
  bool isParalyzed = false;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onCollisionEnter(const engine::Collision& collision) override;
  const engine::OperationTable& operations() const override;

  AggroBehaviour* aggroBehaviour() const;
  AgentController* agentController() const;

  // Wakes the enemy after `delay` seconds.
  virtual void ActivateEnemy(float delay = 0.0f);
  // The damage rules of one hit; `from` (may be null) is the collider that touched.
  virtual void Damage(SkillInfos::SkillType skillType, engine::Collider* from);
  void IsTouchedByPlayerSkill(SkillInfos::SkillType skilltype, const glm::vec3& collisionPoint);
  void IsMutation();
  void IsEaten();
  void IsBumped();
  void IsBubbled(engine::GameObject* bubble);
  void IsCharmed();
  // Stops the enemy; false when it was no longer alive.
  virtual bool Die(bool setKinematic);
  virtual void DieAndFracture(float deathDelay, SkillInfos::SkillType skilltype,
                              std::optional<glm::vec3> collisionPoint = std::nullopt);
  virtual void Fracture(SkillInfos::SkillType skilltype, std::optional<glm::vec3> collisionPoint);
  void StopParalysis(float time, int skillLevel);
  void SetInvincible(float invincibilityTime);
  void BreakArmor();
  void SumoDamaged();
  void BlinkDamage();
  void SkeletonPop();
  // Starts the kill of `target` unless one is under way.
  void Killing(engine::Transform& target);
  void Losing();

  bool isKilling() const { return _startKilling; }
  float invincibleTime() const { return _invincibleTime; }

 private:
  engine::TweenManager* tweens() const;
  float agentSpeed() const;
  engine::Transform* currentTarget() const;
  void walk();
  void charmFocus(float duration);
  void shrinkAfterSquash();
  void playDeathSound();
  void killEnemy(Enemy& victim);

  engine::Ref<AggroBehaviour> _aggroBehaviour;
  engine::Ref<AgentController> _agentController;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::TimerHandle _charmEnd;
  float _invincibleTime = 0.0f;
  bool _startKilling = false;
};

}  // namespace Quorvex
