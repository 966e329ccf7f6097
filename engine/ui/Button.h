#pragma once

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
  void reflect(FieldVisitor& visitor) override;

  Event<> onClick;
  void removeAllListeners() { onClick.unsubscribeAll(); }
  bool interactable() const { return interactable_; }
  void setInteractable(bool value) { interactable_ = value; }
  bool pressed() const { return pressed_; }
  // Raises onClick as a tap would (when active, enabled and interactable); true when it did.
  bool click();

 private:
  friend class UiSystem;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine
