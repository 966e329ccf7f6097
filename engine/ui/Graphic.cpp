/*
 * Offers the two shared fields to a visitor and finds the rect on the same object afresh at each
 * call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::reflect(FieldVisitor& visitor) {
  visitor.field("color", color);
  visitor.field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  return gameObject().getComponent<RectTransform>();
}

}  // namespace engine
