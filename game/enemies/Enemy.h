#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// A foe placed on a step. It sleeps until its step wakes it.
class Enemy : public QXBehaviour {
  ENGINE_COMPONENT(Enemy)

 public:
  bool isAlive = true;
  bool isCharmed = false;
  bool isActive = false;
  bool isArmor = false;
  // The paralysis effect of each skill level, off until a paralysis switches it on.
  std::vector<engine::Ref<engine::GameObject>> fxParalysis;

  void reflect(engine::FieldVisitor& visitor) override;

  // Wakes the enemy.
  void ActivateEnemy();
};

}  // namespace Quorvex
