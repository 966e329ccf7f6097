#include "engine/ui/ScrollRect.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollRect::reflect(FieldVisitor& visitor) {
  visitor.field("content", content, "RectTransform");
  visitor.field("vertical", vertical);
  visitor.field("horizontal", horizontal);
}

float ScrollRect::verticalNormalizedPosition() const {
  return 0.0f;
}

void ScrollRect::setVerticalNormalizedPosition(float) {}

void ScrollRect::scrollBy(glm::vec2) {}

}  // namespace engine
