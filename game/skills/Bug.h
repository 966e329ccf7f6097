#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class NavMeshAgent;
}

namespace Quorvex {

class Enemy;

// One bug of a swarm: it walks at an enemy of the running step, eats the body parts it touches
// once it is there, and shrinks away when its target is gone or its life is over.
class Bug : public QXBehaviour {
  ENGINE_COMPONENT(Bug)

 public:
  static constexpr float NAV_SET_DELAY = 1.0f;
  static constexpr float EAT_RANGE = 1.0f;
  static constexpr float EAT_MOVE_TIME = 1.0f;
  static constexpr float EAT_OFFSET = 0.25f;
  static constexpr float SHRINK_TIME = 2.0f;

  // Picks a random enemy every frame instead of the nearest.
  bool randomTarget = false;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void OnDestroyNotQuitting() override;

  Enemy* target() const { return _target.get(); }
  bool isEating() const { return _eatingModeStart; }

 private:
  void ChooseTarget();
  void Steer();
  void Touch(engine::Collider& other);
  void EatingMode();
  void MoveToEat();
  void EndOfLife();

  float _timerBase = 0.25f;
  float _timeLife = 7.0f;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<Enemy> _target;
  bool _navMeshSet = false;
  float _timer = 0.0f;
  // The eating flag: set once the bug reaches its target or eats a part; never cleared.
  bool _eatingModeStart = false;
  bool _eatMoving = false;
  bool _ending = false;
  std::vector<Enemy*> _live;
};

}  // namespace Quorvex
