#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Every canvas alive in the process, in creation order; the UI walks these instead of the
// whole scene each frame.
std::vector<Canvas*>& registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

bool underAnotherCanvas(const Canvas& canvas) {
  for (const Transform* t = canvas.transform().parent(); t != nullptr; t = t->parent()) {
    if (t->gameObject().getComponent<Canvas>() != nullptr) return true;
  }
  return false;
}

}  // namespace

Canvas::Canvas() {
  registry().push_back(this);
}

Canvas::Canvas(const Canvas& other) : Component(other), sortingOrder(other.sortingOrder) {
  registry().push_back(this);
}

Canvas::~Canvas() {
  std::erase(registry(), this);
}

void Canvas::reflect(FieldVisitor& visitor) {
  visitor.field("sortingOrder", sortingOrder);
}

float Canvas::scaleFactor() {
  return static_cast<float>(Screen::height()) / kReferenceSize.y;
}

glm::vec2 Canvas::canvasSize() {
  return glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

void Canvas::rootCanvases(const World& world, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* canvas : registry()) {
    if (canvas->world() != &world || canvas->isDestroyed()) continue;
    if (!canvas->gameObject().activeInHierarchy() || underAnotherCanvas(*canvas)) continue;
    // Insertion keeps creation order among equal sorting orders and needs no buffer.
    auto at = out.end();
    while (at != out.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder) --at;
    out.insert(at, canvas);
  }
}

}  // namespace engine
