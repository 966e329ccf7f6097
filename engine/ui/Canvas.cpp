#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Every canvas alive in the process, in creation order; the UI walks these instead of the
// whole scene each frame. It outlives every static holder of canvases (the resource cache's
// templates are destroyed at exit, after a plain static list would be).
std::vector<Canvas*>& registry() {
  static auto* canvases = new std::vector<Canvas*>();
  return *canvases;
}

bool underAnotherCanvas(const Canvas& canvas) {
  for (const Transform* t = canvas.transform().parent(); t != nullptr; t = t->parent()) {
    if (t->gameObject().getComponent<Canvas>() != nullptr) return true;
  }
  return false;
}

bool isShownRoot(const Canvas& canvas, const World& world) {
  return canvas.world() == &world && !canvas.isDestroyed() && canvas.shown() &&
         canvas.gameObject().activeInHierarchy() && !underAnotherCanvas(canvas);
}

}  // namespace

Canvas::Canvas() {
  registry().push_back(this);
}

Canvas::Canvas(const Canvas& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      worldSpace(other.worldSpace),
      worldUnitsPerMetre(other.worldUnitsPerMetre),
      modal(other.modal) {
  registry().push_back(this);
}

Canvas::~Canvas() {
  std::erase(registry(), this);
}

void Canvas::reflect(FieldVisitor& visitor) {
  visitor.field("sortingOrder", sortingOrder);
  visitor.field("worldSpace", worldSpace);
  visitor.field("worldUnitsPerMetre", worldUnitsPerMetre);
  visitor.field("modal", modal);
}

float Canvas::scaleFactor() {
  return std::min(static_cast<float>(Screen::width()) / kReferenceSize.x,
                  static_cast<float>(Screen::height()) / kReferenceSize.y);
}

glm::vec2 Canvas::canvasSize() {
  return glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

void Canvas::rootCanvases(const World& world, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* canvas : registry()) {
    if (!isShownRoot(*canvas, world)) continue;
    // Insertion keeps creation order among equal sorting orders and needs no buffer.
    auto at = out.end();
    while (at != out.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder) --at;
    out.insert(at, canvas);
  }
}

const Canvas* Canvas::rootOf(const GameObject& object) {
  const Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const auto* canvas = t->gameObject().getComponent<Canvas>()) root = canvas;
  }
  return root;
}

// Drawn above means a higher sorting order, or the same one and created later (the registry is
// in creation order), as rootCanvases orders them.
bool Canvas::covered(const World& world, const GameObject& object) {
  const Canvas* own = rootOf(object);
  bool ownSeen = false;
  for (const Canvas* canvas : registry()) {
    if (canvas == own) {
      ownSeen = true;
      continue;
    }
    if (!canvas->modal || !isShownRoot(*canvas, world)) continue;
    if (own == nullptr || canvas->sortingOrder > own->sortingOrder) return true;
    if (canvas->sortingOrder == own->sortingOrder && ownSeen) return true;
  }
  return false;
}

const Camera* Canvas::gameplayCamera(const World& world) {
  const Camera* best = nullptr;
  for (const Camera* camera : RenderRegistry::all<Camera>()) {
    if (camera->world() != &world || !camera->isActiveAndEnabled()) continue;
    if ((camera->cullingMask & Layers::bit(Layers::kDefault)) == 0) continue;
    if (best == nullptr || camera->depth > best->depth) best = camera;
  }
  return best;
}

void Canvas::placeWorldCanvases(const World& world) {
  const Camera* camera = nullptr;
  bool looked = false;
  for (Canvas* canvas : registry()) {
    if (!canvas->worldSpace || canvas->world() != &world || canvas->isDestroyed()) continue;
    if (!looked) camera = gameplayCamera(world);
    looked = true;
    canvas->placeInWorld(camera);
  }
}

// A metre at view depth d spans H / (2 d tan(fov / 2)) window pixels of a window H pixels high,
// which is that many canvas heights of canvas units.
void Canvas::placeInWorld(const Camera* camera) {
  const glm::vec3 screen =
      camera != nullptr ? camera->worldToScreenPoint(transform().position()) : glm::vec3(0.0f);
  shownInWorld_ = camera != nullptr && screen.z > camera->nearClip;
  if (!shownInWorld_) return;
  const float unitsPerMetre =
      canvasSize().y / (2.0f * screen.z * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
  const auto* rect = gameObject().getComponent<RectTransform>();
  const glm::vec2 size = rect != nullptr ? rect->sizeDelta : glm::vec2(0.0f);
  const glm::vec2 pivot = rect != nullptr ? rect->pivot : glm::vec2(0.5f);
  worldRectSize_ = size / worldUnitsPerMetre * unitsPerMetre;
  worldRectMin_ = glm::vec2(screen) / scaleFactor() - worldRectSize_ * pivot;
}

}  // namespace engine
