#pragma once

#include <glm/vec3.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// A burst of coins: each time its object becomes active it throws `nbCoins` coins out, credits
// each one at once, and later flies each to the ninja, where it rings and disappears.
class CoinGenerator : public QXBehaviour {
  ENGINE_COMPONENT(CoinGenerator)

 public:
  int nbCoins = 5;
  // The force range: x and z from -range to range, y from range / 2 to range.
  glm::vec3 range{100.0f, 300.0f, 100.0f};
  // The coin template (with a rigid body).
  engine::AssetRef coin;

  void reflect(engine::FieldVisitor& visitor) override;
  void onEnable() override;

  // Credits one coin to the in-game coin display, which stores it.
  void EarnCoin();

 private:
  void Throw();
  void FlyToCharacter(const engine::Ref<engine::GameObject>& thrown);
  void ShowEffect(const engine::Ref<engine::GameObject>& thrown);
};

}  // namespace Quorvex
