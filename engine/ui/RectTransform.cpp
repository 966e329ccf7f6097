#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

glm::vec2 planarScale(const Transform& transform) {
  return {transform.localScale().x, transform.localScale().y};
}

}  // namespace

RectTransform::Rect RectTransform::ScreenMapping::apply(const Rect& rect) const {
  const glm::vec2 a = apply(rect.min);
  const glm::vec2 b = apply(rect.max);
  return {glm::min(a, b), glm::max(a, b)};
}

void RectTransform::reflect(FieldVisitor& visitor) {
  visitor.field("anchorMin", anchorMin);
  visitor.field("anchorMax", anchorMax);
  visitor.field("pivot", pivot);
  visitor.field("anchoredPosition", anchoredPosition);
  visitor.field("sizeDelta", sizeDelta);
}

RectTransform* RectTransform::parentRectTransform() const {
  if (gameObject().getComponent<Canvas>() != nullptr) return nullptr;
  for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    if (auto* rect = t->gameObject().getComponent<RectTransform>()) return rect;
  }
  return nullptr;
}

RectTransform::Rect RectTransform::canvasRect() const {
  const RectTransform* parent = parentRectTransform();
  const Rect outer = parent != nullptr ? parent->canvasRect() : Rect{glm::vec2(0.0f), Canvas::canvasSize()};
  if (parent == nullptr && gameObject().getComponent<Canvas>() != nullptr) return outer;
  const glm::vec2 low = outer.min + anchorMin * outer.size();
  const glm::vec2 high = outer.min + anchorMax * outer.size();
  const glm::vec2 size = high - low + sizeDelta;
  const glm::vec2 pivotPoint = low + (high - low) * pivot + anchoredPosition;
  const glm::vec2 min = pivotPoint - size * pivot;
  return {min, min + size};
}

// Each level scales its descendants about its own pivot: a point p of this rect lands at
// parentMapping(pivot + (p - pivot) * scale).
RectTransform::ScreenMapping RectTransform::screenMapping() const {
  const RectTransform* parent = parentRectTransform();
  ScreenMapping outer;
  if (parent != nullptr) {
    outer = parent->screenMapping();
  } else {
    outer.scale = glm::vec2(Canvas::scaleFactor());
  }
  const Rect rect = canvasRect();
  const glm::vec2 pivotPoint = rect.min + rect.size() * pivot;
  const glm::vec2 scale = planarScale(transform());
  // p -> pivot + (p - pivot) * scale = p * scale + pivot * (1 - scale)
  const glm::vec2 localOffset = pivotPoint * (glm::vec2(1.0f) - scale);
  return {outer.scale * scale, outer.scale * localOffset + outer.offset};
}

RectTransform::Rect RectTransform::screenRect() const {
  return screenMapping().apply(canvasRect());
}

}  // namespace engine
