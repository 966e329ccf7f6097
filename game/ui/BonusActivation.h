#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/ui/BonusManager.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace Quorvex {

// On each offer button of the bonus panel: the bonus the button grants, its weight in the
// random offer and the mark shown once it is taken. The button's second child carries the
// bonus picture.
class BonusActivation : public QXBehaviour {
  ENGINE_COMPONENT(BonusActivation)

 public:
  static constexpr int DEFAULT_CHANCE = 10;

  BonusActivation() = default;
  // A copy (template instantiation) takes its own image again when it is created.
  BonusActivation(const BonusActivation& other);

  BonusManager::Bonus bonus = BonusManager::Bonus::None;
  int chance = DEFAULT_CHANCE;
  engine::Ref<engine::GameObject> active;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;

  // The button turns green and shows its mark.
  void Activated();
  // The button turns white and hides its mark.
  void Reset();
  // The button can be pressed only while a rewarded advertisement can be shown.
  void AssignInteractable();

 private:
  glm::vec4 _greenColor{0.0f, 1.0f, 0.0f, 1.0f};
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::Button> _button;
};

}  // namespace Quorvex
