/*
 * Flattens the UI of a world into a list by walking down from its screen-space root canvases, a
 * parent before its children. Json turns that same list into text. The shown world is a separate
 * pointer kept for the whole process: Of and Json do not consult it, but work on the world they
 * are given.
 */
#include "app/UiTree.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Quorvex {

namespace {

// Not owned, and nothing here clears it: whoever sets it must set null before that world is
// destroyed.
const engine::World* shownWorld = nullptr;

// The comparisons are strict, so a rectangle that only touches an edge is off screen: at a width
// of 576, min.x = 576 fails and 575 passes. The last two tests reject empty rectangles, which
// could otherwise pass while lying inside the screen.
bool onScreen(const engine::RectTransform::Rect& rect) {
  const auto width = static_cast<float>(engine::Screen::width());
  const auto height = static_cast<float>(engine::Screen::height());
  return rect.max.x > 0.0f && rect.max.y > 0.0f && rect.min.x < width && rect.min.y < height &&
         rect.max.x > rect.min.x && rect.max.y > rect.min.y;
}

void collect(const engine::World& world, const engine::GameObject& object,
             std::vector<UiTree::Element>& out) {
  // An inactive object drops out with its whole subtree. One without a RectTransform adds no
  // element, but its children are still visited.
  if (!object.activeSelf()) return;
  if (const auto* rect = object.getComponent<engine::RectTransform>()) {
    const engine::RectTransform::Rect area = rect->screenRect();
    const auto* graphic = object.getComponent<engine::Graphic>();
    const auto* button = object.getComponent<engine::Button>();
    const bool draws = (graphic != nullptr && graphic->enabled()) || (button != nullptr && button->enabled());
    UiTree::Element element;
    element.name = object.name();
    element.x = area.min.x;
    element.y = area.min.y;
    element.w = area.max.x - area.min.x;
    element.h = area.max.y - area.min.y;
    element.visible = draws && onScreen(area);
    // Independent of `visible`: a button outside the screen can still count as interactable. The
    // canvas query comes last, so it runs only for buttons that pass the other tests.
    element.interactable = button != nullptr && button->isActiveAndEnabled() && button->interactable() &&
                           !engine::Canvas::covered(world, object);
    out.push_back(std::move(element));
  }
  for (const engine::Transform* child : object.transform().children())
    collect(world, child->gameObject(), out);
}

}  // namespace

std::vector<UiTree::Element> UiTree::Of(const engine::World& world) {
  std::vector<engine::Canvas*> canvases;
  engine::Canvas::rootCanvases(world, canvases);
  std::vector<Element> elements;
  for (const engine::Canvas* canvas : canvases) {
    // Skipping a world-space canvas leaves out everything beneath it too.
    if (!canvas->worldSpace) collect(world, canvas->gameObject(), elements);
  }
  return elements;
}

std::string UiTree::Json(const engine::World& world) {
  // Created as an array explicitly, so that a world without elements gives "[]" and not "null".
  nlohmann::json list = nlohmann::json::array();
  for (const Element& e : Of(world)) {
    list.push_back({{"name", e.name},
                    {"x", e.x},
                    {"y", e.y},
                    {"w", e.w},
                    {"h", e.h},
                    {"interactable", e.interactable},
                    {"visible", e.visible}});
  }
  return list.dump();
}

const engine::World* UiTree::Shown() {
  return shownWorld;
}

void UiTree::SetShown(const engine::World* world) {
  shownWorld = world;
}

}  // namespace Quorvex
