/*
 * Raises a button's click event and computes the tint of its graphics; being interactable decides
 * both.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"

namespace engine {

Button::Button(const Button& other) : Behaviour(other), interactable_(other.interactable_) {}

void Button::reflect(FieldVisitor& visitor) {
  visitor.field("interactable", interactable_);
}

bool Button::click() {
  if (!isActiveAndEnabled() || !interactable_) return false;
  Trace::event("ui_click").str("name", name());
  onClick.invoke();
  return true;
}

glm::vec4 Button::tintFor(const glm::vec4& colour) const {
  if (!interactable_) {
    const float lightness = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
    const float grey = 0.3f + 0.5f * lightness;
    glm::vec4 tint(1.0f, 1.0f, 1.0f, kDisabledAlpha);
    // Dividing by the channel makes colour times tint equal grey: 0.5 with grey 0.55 needs 1.1.
    // The cap of 4 leaves very dark channels below grey, and a zero channel avoids the division.
    for (int c = 0; c < 3; ++c) tint[c] = colour[c] > 0.0f ? std::min(grey / colour[c], 4.0f) : 1.0f;
    return tint;
  }
  if (pressed_) return {kPressedShade, kPressedShade, kPressedShade, 1.0f};
  return glm::vec4(1.0f);
}

}  // namespace engine
