#include "engine/ui/Button.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void Button::reflect(FieldVisitor& visitor) {
  visitor.field("interactable", interactable_);
}

bool Button::click() {
  if (!isActiveAndEnabled() || !interactable_) return false;
  onClick.invoke();
  return true;
}

}  // namespace engine
