/*
 * Turns finger input into button clicks and scroll drags, and gathers visible graphics into a draw
 * list. Input, drawing and lookup by name walk the same canvas trees, handing down a clip
 * rectangle that enabled scroll views narrow. Drawing walks forward and hit testing backward, so
 * what is drawn last is hit first; a change to one order needs the same change in the other. A
 * finger that lands on a button or scroll view gets a Press, tracked each Input phase until the
 * finger is no longer held. The walks share one canvas list and refill it, so none may start
 * inside another's loop over it.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// Clips hold the min corner in x, y and the max corner in z, w, in window pixels. This one lies so
// far out that intersecting a rect on screen with it changes nothing.
constexpr glm::vec4 kNoClip{-1e9f, -1e9f, 1e9f, 1e9f};

// Rects that do not meet give an inverted result: x 0..100 with x 150..200 becomes 150..100.
// Callers rely on that, as no point is inside it and its width is negative.
glm::vec4 intersect(const glm::vec4& clip, const RectTransform::Rect& rect) {
  return {std::max(clip.x, rect.min.x), std::max(clip.y, rect.min.y), std::min(clip.z, rect.max.x),
          std::min(clip.w, rect.max.y)};
}

bool inside(const glm::vec4& clip, glm::vec2 point) {
  return point.x >= clip.x && point.y >= clip.y && point.x <= clip.z && point.y <= clip.w;
}

// The button a graphic belongs to: on its object or above it, up to its canvas.
Button* buttonOf(const Graphic& graphic) {
  // The button is looked for before the canvas, so a button on the canvas's own object still
  // counts. Whether the button is enabled is left to the caller.
  for (const Transform* t = &graphic.transform(); t != nullptr; t = t->parent()) {
    if (auto* button = t->gameObject().getComponent<Button>()) return button;
    if (t->gameObject().getComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

// The nearest working scroll view at or above the object, within its canvas. A disabled one is
// passed over, so an outer scroll view can take the drag instead.
ScrollRect* scrollOf(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (auto* scroll = t->gameObject().getComponent<ScrollRect>();
        scroll != nullptr && scroll->isActiveAndEnabled()) {
      return scroll;
    }
    if (t->gameObject().getComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

// The clip a scroll view puts on its descendants.
glm::vec4 childClip(const GameObject& object, const glm::vec4& clip) {
  const auto* scroll = object.getComponent<ScrollRect>();
  const auto* rect = object.getComponent<RectTransform>();
  // Only descendants get the narrowed clip; the scroll view's own graphics keep the one passed in.
  // Nested scroll views add up, each cutting the clip of the one outside it.
  if (scroll == nullptr || rect == nullptr || !scroll->enabled()) return clip;
  return intersect(clip, rect->screenRect());
}

// Drag movement along the axes the scroll view moves on.
glm::vec2 alongAxes(const ScrollRect& scroll, glm::vec2 delta) {
  return {scroll.horizontal ? delta.x : 0.0f, scroll.vertical ? delta.y : 0.0f};
}

// Converts finger pixels to canvas units, using the vertical scale for both axes: at a scale of 2,
// a move of 10 pixels is 5 units. A zero scale gives 1 instead of a division by zero.
float unitsPerPixel(const ScrollRect& scroll) {
  const auto* rect = scroll.gameObject().getComponent<RectTransform>();
  const float scale = rect != nullptr ? rect->screenMapping().scale.y : Canvas::scaleFactor();
  return scale != 0.0f ? 1.0f / scale : 1.0f;
}

}  // namespace

UiSystem::UiSystem() {
  presses_.reserve(Input::kMaxFingers);
}

void UiSystem::tick(World& world, FramePhase phase) {
  // Hit testing and drawing both read screen rects, so the canvases are placed before either; the
  // second call picks up what moved between the two phases.
  if (phase == FramePhase::Input || phase == FramePhase::Render) Canvas::placeWorldCanvases(world);
  if (phase == FramePhase::Input) {
    if (Input* input = world.findSystem<Input>()) handleInput(world, *input);
    return;
  }
  if (phase != FramePhase::Render) return;
  drawList_.clear();
  Canvas::rootCanvases(world, canvases_);
  for (Canvas* canvas : canvases_) drawNode(canvas->gameObject(), nullptr, kNoClip);
}

void UiSystem::handleInput(World& world, Input& input) {
  for (const Input::Finger& finger : input.fingers()) {
    // New presses are added before the loop below, so a finger that is down but no longer held in
    // the same frame is still tracked and released in this call.
    if (finger.down) press(world, input, finger.id, finger.position);
  }
  for (std::size_t i = 0; i < presses_.size();) {
    Press& held = presses_[i];
    const Input::Finger* finger = input.finger(held.finger);
    // Tracking comes before release, so that the click is decided by the finger's last position.
    if (finger != nullptr) track(world, held, finger->position);
    if (finger != nullptr && finger->held) {
      ++i;
      continue;
    }
    // A finger the input no longer knows ends its press without a click.
    release(held, finger != nullptr);
    // The index stays put here, because erasing moves the next press into this slot.
    presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  showPressedLooks();
}

void UiSystem::press(World& world, Input& input, Input::FingerId finger, glm::vec2 position) {
  Graphic* target = hit(world, position);
  Button* button = target != nullptr ? buttonOf(*target) : nullptr;
  ScrollRect* scroll = target != nullptr ? scrollOf(target->gameObject()) : nullptr;
  if (button == nullptr && scroll == nullptr) return;
  // Claimed before the button is checked, so a finger on a button that is not interactable is
  // still kept from gestures. Such a press holds no button but can still drag a scroll view.
  input.claim(finger);
  if (button != nullptr && (!button->isActiveAndEnabled() || !button->interactable())) button = nullptr;
  Press& held = presses_.emplace_back();
  held.finger = finger;
  held.button = button;
  held.scroll = scroll;
  held.pressPosition = position;
  held.lastPosition = position;
  held.over = button != nullptr;
}

void UiSystem::track(World& world, Press& held, glm::vec2 position) {
  ScrollRect* scroll = held.scroll.get();
  if (scroll != nullptr && !held.dragging) {
    const glm::vec2 moved = alongAxes(*scroll, position - held.pressPosition) * unitsPerPixel(*scroll);
    // Until the movement passes the threshold, the press may still become a click. Passing it
    // drops the button for good, so a drag that ends over the button does not click it.
    if (glm::length(moved) > ScrollRect::kDragThreshold) {
      held.dragging = true;
      // Cleared here because showPressedLooks reaches only buttons that a press still holds.
      if (Button* button = held.button.get()) button->pressed_ = false;
      held.button = nullptr;
    }
  }
  // The first drag step carries the whole movement since the press, so the content stays under
  // the finger.
  if (held.dragging && scroll != nullptr) {
    scroll->scrollBy(alongAxes(*scroll, position - held.lastPosition) * unitsPerPixel(*scroll));
    held.lastPosition = position;
  }
  Button* button = held.button.get();
  // Tested again on each call, so a finger may slide off the button and back and still click. The
  // full hit test also makes this false when something else now covers the button.
  held.over = button != nullptr && buttonAt(world, position) == button;
}

void UiSystem::release(Press& held, bool lifted) {
  if (Button* button = held.button.get()) {
    // This press is erased before showPressedLooks runs, so the look has to be reset here.
    button->pressed_ = false;
    if (lifted && held.over) button->click();
  }
  if (ScrollRect* scroll = held.scroll.get(); scroll != nullptr && held.dragging) {
    Trace::event("ui_scroll")
        .str("name", scroll->name())
        .num("position", scroll->verticalNormalizedPosition());
  }
}

// A button looks pressed while a finger that pressed it is over it.
void UiSystem::showPressedLooks() {
  // All flags are cleared before any is set. With two fingers on one button, one over it and one
  // slid off, a single pass would let the order of the presses decide the look.
  for (Press& held : presses_) {
    if (Button* button = held.button.get()) button->pressed_ = false;
  }
  for (Press& held : presses_) {
    if (Button* button = held.button.get(); button != nullptr && held.over) button->pressed_ = true;
  }
}

Button* UiSystem::buttonAt(World& world, glm::vec2 position) const {
  Graphic* target = hit(world, position);
  return target != nullptr ? buttonOf(*target) : nullptr;
}

Graphic* UiSystem::hit(World& world, glm::vec2 point) const {
  Canvas::rootCanvases(world, canvases_);
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    if (Graphic* target = hitNode((*it)->gameObject(), point, kNoClip)) return target;
    // Canvases behind a modal one are not tried, even when the point misses everything on the
    // modal canvas.
    if ((*it)->modal) break;
  }
  return nullptr;
}

// Front to back: later children before earlier ones, children before their parent, and on one
// object the later graphic first.
Graphic* UiSystem::hitNode(GameObject& object, glm::vec2 point, glm::vec4 clip) const {
  // Checking the object's own flag is enough, since the walk never gets below an inactive parent.
  if (!object.activeSelf()) return nullptr;
  const glm::vec4 inner = childClip(object, clip);
  const auto& children = object.transform().children();
  // Children are tried even when the point misses this object's rect, because they may reach
  // outside it; only a clip cuts them off.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (Graphic* target = hitNode((*it)->gameObject(), point, inner)) return target;
  }
  if (!inside(clip, point)) return nullptr;
  const auto& components = object.components();
  for (auto it = components.rbegin(); it != components.rend(); ++it) {
    auto* graphic = dynamic_cast<Graphic*>(it->get());
    // A graphic that is no raycast target lets the point through to whatever lies behind it.
    if (graphic == nullptr || !graphic->enabled() || !graphic->raycastTarget) continue;
    const RectTransform* rect = graphic->rectTransform();
    if (rect != nullptr && rect->screenRect().contains(point)) return graphic;
  }
  return nullptr;
}

void UiSystem::drawNode(GameObject& object, const Button* look, glm::vec4 clip) {
  if (!object.activeSelf()) return;
  // The nearest enabled button at or above a graphic tints it. A disabled button leaves the outer
  // button's look in force.
  if (const Button* button = object.getComponent<Button>(); button != nullptr && button->enabled())
    look = button;
  for (const auto& component : object.components()) {
    const auto* graphic = dynamic_cast<const Graphic*>(component.get());
    if (graphic == nullptr || !graphic->enabled()) continue;
    graphic->draw(drawList_, look != nullptr ? look->tintFor(graphic->color) : glm::vec4(1.0f), clip);
  }
  const glm::vec4 inner = childClip(object, clip);
  for (Transform* child : object.transform().children()) drawNode(child->gameObject(), look, inner);
}

std::optional<glm::vec2> UiSystem::screenCentreOf(World& world, std::string_view name) const {
  Canvas::rootCanvases(world, canvases_);
  for (Canvas* canvas : canvases_) {
    glm::vec4 visible{0.0f};
    if (findVisible(canvas->gameObject(), name, kNoClip, visible) != nullptr) {
      // The centre is that of the part that shows: a rect from x -50 to 150 shows 0 to 150, which
      // gives 75 and not 50.
      return glm::vec2((visible.x + visible.z) * 0.5f, (visible.y + visible.w) * 0.5f);
    }
  }
  return std::nullopt;
}

// The first active object of that name, depth first, whose rect shows inside its clip and the
// window; `visible` gets the part that shows.
const GameObject* UiSystem::findVisible(const GameObject& object, std::string_view name, glm::vec4 clip,
                                        glm::vec4& visible) const {
  if (!object.activeSelf()) return nullptr;
  if (object.name() == name) {
    if (const auto* rect = object.getComponent<RectTransform>()) {
      const glm::vec4 screen{0.0f, 0.0f, float(Screen::width()), float(Screen::height())};
      const glm::vec4 shown = intersect(
          intersect(clip, {glm::vec2(screen.x, screen.y), {screen.z, screen.w}}), rect->screenRect());
      // An empty or inverted result means nothing shows. The search then goes on through the
      // children and later objects, so a hidden object does not block a visible one of the same
      // name.
      if (shown.z > shown.x && shown.w > shown.y) {
        visible = shown;
        return &object;
      }
    }
  }
  const glm::vec4 inner = childClip(object, clip);
  for (const Transform* child : object.transform().children()) {
    if (const GameObject* found = findVisible(child->gameObject(), name, inner, visible)) return found;
  }
  return nullptr;
}

}  // namespace engine
