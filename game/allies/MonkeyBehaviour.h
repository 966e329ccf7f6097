#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Template;
class Transform;
}  // namespace engine

namespace Quorvex {

class Enemy;
class Step;

// One monkey of the gang: walks after its spot around the ninja, aims at an enemy of the running
// step and blows darts at it, and jumps after the ninja onto each new step.
class MonkeyBehaviour : public QXBehaviour {
  ENGINE_COMPONENT(MonkeyBehaviour)

 public:
  static constexpr float JUMP_SPEED = 18.0f;
  static constexpr float ROTATION_SPEED = 40.0f;
  static constexpr float SHOOT_POWER = 4000.0f;
  static constexpr float WALK_SPEED = 3.0f;
  // Added to a step's jump time before the monkey follows the ninja onto it.
  static constexpr float FOLLOW_DELAY = 0.25f;
  // Longest random wait before a monkey starts its shooting animation.
  static constexpr float SHOOT_WAIT = 0.25f;
  // Darts are aimed this high above an enemy's feet.
  static constexpr float AIM_HEIGHT = 1.5f;
  static constexpr float SIDE_OFFSET = 3.0f;
  static constexpr float FORWARD_OFFSET = 2.0f;
  static constexpr float PLAYER_ARC = 1.0f;

  // Aim scatter: each axis of the aim point moves by up to this much.
  float range = 0.5f;
  // Muzzle of the blowgun.
  engine::Ref<engine::Transform> sarbacane;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;
  const engine::OperationTable& operations() const override;

  void Init(engine::Transform& spot);
  void Launch();
  void Shoot();
  void ShootOnEnemy();
  void JumpOnPlayer();
  void RotateTowards(const engine::Transform& target);
  void PlayBlowGun();
  void PlayMonkeySound();
  // Removes the monkey with a puff when the game enters Home, Lose or Win (nothing subscribes it:
  // monkeys go with the level's spawned objects).
  void Settup(Game::States state);

  engine::Transform* enemy() const { return _enemy.get(); }
  engine::Transform* spot() const { return _mySpot.get(); }
  bool isJumping() const { return _isJumping; }

 private:
  void StartShooting();
  // The monkey in the first slot of the player's ring of spots, which also chatters.
  bool IsGangLeader() const;

  engine::Ref<engine::Transform> _enemy;
  engine::Ref<engine::Transform> _mySpot;
  int _oldStep = 0;
  bool _isJumping = false;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  std::vector<engine::Ref<Step>> _steps;
  std::vector<Enemy*> _stepEnemies;  // refilled by each choice of a target
};

}  // namespace Quorvex
