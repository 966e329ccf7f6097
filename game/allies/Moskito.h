#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Quorvex {

class Step;

// A big mosquito hovering ahead of the running step, its belly full of coins. Every physics step
// in which a jutsu touches it spills one coin, which flies to the ninja and adds one coin; empty,
// it moves to a new point and fills up again. It vanishes in a puff when the level ends. The
// belly's fullness shows as its scale.
class Moskito : public QXBehaviour {
  ENGINE_COMPONENT(Moskito)

 public:
  static constexpr int MAX_COINS = 25;
  static constexpr float DESTINATION_PERIOD = 0.5f;
  // Within this distance of its point the mosquito drifts and no longer steers.
  static constexpr float ARRIVAL_DISTANCE = 3.0f;
  static constexpr float MOVE_DELAY = 1.0f;
  static constexpr float REFILL_DELAY = 2.0f;
  static constexpr float REFILL_DURATION = 2.0f;
  static constexpr float COIN_EFFECT_DELAY = 0.8f;
  static constexpr float COIN_WAIT = 1.0f;
  static constexpr float COIN_FLIGHT = 0.5f;
  static constexpr float COIN_ARC = 1.0f;
  static constexpr float COIN_HAPTIC = 0.03f;

  // Force range of a thrown coin per axis.
  glm::vec3 range{100.0f, 200.0f, 100.0f};
  engine::AssetRef coin;
  engine::Ref<engine::GameObject> particles;
  // The belly: its scale grows from `emptyBelly` to `fullBelly` with the coins held.
  engine::Ref<engine::Transform> belly;
  glm::vec3 emptyBelly{0.6f, 0.6f, 0.6f};
  glm::vec3 fullBelly{1.0f, 1.0f, 1.0f};

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void OnDestroyNotQuitting() override;
  const engine::OperationTable& operations() const override;

  void SetNewPositions();
  void ChangeDestination();
  void ThrowCoin();
  void EffectCoins(engine::GameObject& thrown);
  void Settup(Game::States state);

  int coins() const { return _coins; }
  const glm::vec3& destination() const { return _destination; }
  // The belly's fullness, 0 to 100.
  float bellyFullness() const { return _belly; }

 private:
  void ScheduleDestination();
  // One coin spilled per physics step in which a jutsu touches the mosquito.
  void Touched(const engine::Collider& other);
  // Empty: a new hover point, then the refill.
  void Move();
  void Refill();
  void SetCoins(int coins);
  void ShowParticles() const;
  void SetBelly(float fullness);
  void FlyToPlayer(engine::GameObject& thrown);

  int _coins = MAX_COINS;
  float _rotationSpeed = 90.0f;
  float _speed = 3.0f;
  float _forward = 12.0f;
  float _up = 4.0f;
  float _belly = 100.0f;
  std::int64_t _fixedSteps = 0;
  std::int64_t _lastSpillStep = -1;
  glm::vec3 _destination{0.0f};
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::SubscriptionToken _stateToken = 0;
  std::vector<Step*> _steps;  // refilled by each change of destination
};

}  // namespace Quorvex
