#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

// A tap target over its object's rect. A press that is released over the same button clicks it
// (once, in the frame of the release); a press that turns into a scroll drag does not. While
// pressed the button's graphics are drawn darker; while not interactable they are grey and it
// ignores taps.
class Button final : public Behaviour {
  ENGINE_COMPONENT(Button)

 public:
  Button() = default;
  // A copy (an instantiated template or object) keeps interactable but none of the original's
  // listeners: they belong to whoever subscribed them to the original.
  Button(const Button& other);

  void reflect(FieldVisitor& visitor) override;

  Event<> onClick;
  void removeAllListeners() { onClick.unsubscribeAll(); }
  bool interactable() const { return interactable_; }
  void setInteractable(bool value) { interactable_ = value; }
  bool pressed() const { return pressed_; }
  // Raises onClick as a tap would (when active, enabled and interactable); true when it did.
  bool click();

  // The tint the button's look puts on a graphic of colour `colour`: none when idle, darker while
  // pressed, and, while not interactable, the tint that turns that colour into a faded grey of
  // the same lightness.
  glm::vec4 tintFor(const glm::vec4& colour) const;
  static constexpr float kPressedShade = 0.7f;
  static constexpr float kDisabledAlpha = 0.6f;

 private:
  friend class UiSystem;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine
