#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// A foe placed on a step. It sleeps until its step wakes it.
class Enemy : public QXBehaviour {
  ENGINE_COMPONENT(Enemy)

 public:
  bool isAlive = true;
  bool isCharmed = false;
  bool isActive = false;
  bool isArmor = false;

  void reflect(engine::FieldVisitor& visitor) override;

  // Wakes the enemy.
  void ActivateEnemy();
};

}  // namespace Quorvex
