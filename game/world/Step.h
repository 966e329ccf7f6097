#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

class Enemy;

// One stage of a map: a platform with its enemies placed directly under it and one permanent
// child (its landing marker). It is cleared once only that child is left, while it is current.
class Step : public QXBehaviour {
  ENGINE_COMPONENT(Step)

 public:
  engine::Ref<engine::Transform> startPos;
  float jumpDuration = 2.0f;
  float jumpPower = 4.0f;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;

  // Every active enemy in the step's subtree, in hierarchy order.
  std::vector<Enemy*> GetEnemies() const;
  // The same into `out`, which is cleared first: a caller that asks every frame keeps the buffer.
  void GetEnemies(std::vector<Enemy*>& out) const;
  // Wakes the sleeping enemies on a later frame.
  virtual void ActivateEnemies();
  // The ninja jumps onto this step; its enemies wake when he lands.
  void PlayStep();
  bool IsDone() const { return _stepEnd; }

 private:
  void Land();

  bool _stepEnd = false;
  std::vector<Enemy*> _enemies;  // refilled by each wake-up
};

}  // namespace Quorvex
