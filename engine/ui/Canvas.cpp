#include "engine/ui/Canvas.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Screen.h"

namespace engine {

void Canvas::reflect(FieldVisitor& visitor) {
  visitor.field("sortingOrder", sortingOrder);
}

float Canvas::scaleFactor() {
  return static_cast<float>(Screen::height()) / kReferenceSize.y;
}

glm::vec2 Canvas::canvasSize() {
  return glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

}  // namespace engine
