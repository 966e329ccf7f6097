/*
 * Computes where a UI rectangle lies, in canvas units and in window pixels. placement() recurses
 * to the topmost rect, then on the way back lays each rect out inside its parent's and folds its
 * scale into the mapping. The public rect and mapping queries all go through it, and nothing is
 * cached, so each call walks the hierarchy again.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

glm::vec2 planarScale(const Transform& transform) {
  return {transform.localScale().x, transform.localScale().y};
}

// The part of `outer`'s rect inside the safe area, in its units (the safe area's pixels taken
// back through its mapping); empty where none of it is inside.
RectTransform::Rect insideSafeArea(const RectTransform::Placement& outer) {
  const RectTransform::Rect safe = RectTransform::safeScreenRect();
  // A parent scaled to zero would otherwise divide by zero; the tiny floor keeps the results
  // finite.
  const glm::vec2 scale = glm::max(glm::abs(outer.mapping.scale), glm::vec2(1e-6f));
  const glm::vec2 a = (safe.min - outer.mapping.offset) / scale;
  const glm::vec2 b = (safe.max - outer.mapping.offset) / scale;
  RectTransform::Rect inside{glm::max(outer.rect.min, glm::min(a, b)),
                             glm::min(outer.rect.max, glm::max(a, b))};
  // Without overlap max would fall below min; this collapses the rect to zero size instead of a
  // negative one.
  inside.max = glm::max(inside.max, inside.min);
  return inside;
}

}  // namespace

RectTransform::Rect RectTransform::ScreenMapping::apply(const Rect& rect) const {
  const glm::vec2 a = apply(rect.min);
  const glm::vec2 b = apply(rect.max);
  // A negative scale swaps the corners, so they are sorted again to keep min below max.
  return {glm::min(a, b), glm::max(a, b)};
}

void RectTransform::reflect(FieldVisitor& visitor) {
  visitor.field("anchorMin", anchorMin);
  visitor.field("anchorMax", anchorMax);
  visitor.field("pivot", pivot);
  visitor.field("anchoredPosition", anchoredPosition);
  visitor.field("sizeDelta", sizeDelta);
  visitor.field("safeArea", safeArea);
}

RectTransform::Rect RectTransform::safeScreenRect() {
  return {{static_cast<float>(Screen::safeLeft()), static_cast<float>(Screen::safeTop())},
          {static_cast<float>(Screen::safeRight()), static_cast<float>(Screen::safeBottom())}};
}

RectTransform* RectTransform::parentRectTransform() const {
  // A canvas starts its own layout, even when nested under other rects.
  if (gameObject().getComponent<Canvas>() != nullptr) return nullptr;
  for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    if (auto* rect = t->gameObject().getComponent<RectTransform>()) return rect;
  }
  return nullptr;
}

RectTransform::Rect RectTransform::canvasRect() const {
  return placement().rect;
}

RectTransform::ScreenMapping RectTransform::screenMapping() const {
  return placement().mapping;
}

RectTransform::Rect RectTransform::screenRect() const {
  const Placement p = placement();
  return p.mapping.apply(p.rect);
}

// One walk up to the canvas gives both the rect and its mapping. Each level scales its
// descendants about its own pivot: a point p of this rect lands at
// parentMapping(pivot + (p - pivot) * scale).
RectTransform::Placement RectTransform::placement() const {
  const RectTransform* parent = parentRectTransform();
  Placement outer;
  if (parent != nullptr) {
    outer = parent->placement();
  } else {
    outer.rect = {glm::vec2(0.0f), Canvas::canvasSize()};
    outer.mapping.scale = glm::vec2(Canvas::scaleFactor());
  }
  Placement out;
  const Canvas* canvas = parent == nullptr ? gameObject().getComponent<Canvas>() : nullptr;
  if (canvas != nullptr && canvas->worldSpace) {
    // These values come from the canvas's last world placement, so that must run before layout is
    // read in a frame.
    out.rect.min = canvas->worldRectMin();
    out.rect.max = out.rect.min + canvas->worldRectSize();
  } else if (canvas != nullptr) {
    out.rect = outer.rect;
  } else {
    const Rect area = safeArea ? insideSafeArea(outer) : outer.rect;
    const glm::vec2 low = area.min + anchorMin * area.size();
    const glm::vec2 high = area.min + anchorMax * area.size();
    const glm::vec2 size = high - low + sizeDelta;
    // For a parent spanning 0 to 1000, anchors 0 and 1, pivot 0.5 and sizeDelta -40 give size 960
    // about 500, so the rect runs from 20 to 980.
    const glm::vec2 pivotPoint = low + (high - low) * pivot + anchoredPosition;
    out.rect.min = pivotPoint - size * pivot;
    out.rect.max = out.rect.min + size;
  }
  // Worked out again from the finished rect, since the canvas branches set no pivot point.
  const glm::vec2 pivotPoint = out.rect.min + out.rect.size() * pivot;
  const glm::vec2 scale = planarScale(transform());
  // p -> pivot + (p - pivot) * scale = p * scale + pivot * (1 - scale)
  const glm::vec2 localOffset = pivotPoint * (glm::vec2(1.0f) - scale);
  // The own scale enters only the mapping, never the rect. With pivot 500 and scale 2 the local
  // offset is -500, so point 550 lands at 600, twice as far from the pivot; the parent's mapping
  // is then applied to that.
  out.mapping = {outer.mapping.scale * scale, outer.mapping.scale * localOffset + outer.mapping.offset};
  return out;
}

}  // namespace engine
