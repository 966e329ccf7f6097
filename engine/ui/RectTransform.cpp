#include "engine/ui/RectTransform.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void RectTransform::reflect(FieldVisitor& visitor) {
  visitor.field("anchorMin", anchorMin);
  visitor.field("anchorMax", anchorMax);
  visitor.field("pivot", pivot);
  visitor.field("anchoredPosition", anchoredPosition);
  visitor.field("sizeDelta", sizeDelta);
}

RectTransform::Rect RectTransform::canvasRect() const {
  return {};
}

RectTransform::Rect RectTransform::screenRect() const {
  return {};
}

}  // namespace engine
