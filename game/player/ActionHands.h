#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Quorvex {

// A hand-sign button: a tap (or its key) appends `actionName` to the player's word, once per
// word. The image shows the state: white while ready, grey once used or while the input is locked.
class ActionHands : public QXBehaviour {
  ENGINE_COMPONENT(ActionHands)

 public:
  // The letters of the ultimate's signs.
  static constexpr std::string_view ULTIMATE_ACTIONS = "EFG";
  static constexpr glm::vec4 READY{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 USED{0.5f, 0.5f, 0.5f, 1.0f};

  ActionHands() = default;
  // A copy (template instantiation) subscribes to its own button when it is first enabled.
  ActionHands(const ActionHands& other);

  // The name of a keyboard key that acts as a tap on this button.
  std::string keyCode = "p";
  // The letter this button appends.
  std::string actionName;

  void reflect(engine::FieldVisitor& visitor) override;
  void onEnable() override;
  void update() override;

  // The press: ignored while the image is grey or the input is locked.
  void OnPress();

  engine::Image* image() const;
  // True when the four components' squared differences add up to less than 9.9999994e-11.
  static bool SameColour(const glm::vec4& a, const glm::vec4& b);

 private:
  void SetUp();

  engine::Ref<engine::Button> _bAction;
  engine::Ref<engine::Image> _iAction;
  bool _setUp = false;
};

}  // namespace Quorvex
