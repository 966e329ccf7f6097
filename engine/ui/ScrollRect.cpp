#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// How far the content's leading edge may sit before the viewport's on one axis: from 0 (edges
// together) to the overflow (content end at the viewport end); 0 when the content fits.
float overflow(const RectTransform::Rect& viewport, const RectTransform::Rect& content, int axis) {
  return std::max(content.size()[axis] - viewport.size()[axis], 0.0f);
}

}  // namespace

void ScrollRect::reflect(FieldVisitor& visitor) {
  visitor.field("content", content, "RectTransform");
  visitor.field("vertical", vertical);
  visitor.field("horizontal", horizontal);
}

float ScrollRect::verticalNormalizedPosition() const {
  const RectTransform* viewport = gameObject().getComponent<RectTransform>();
  if (viewport == nullptr || !content) return 0.0f;
  const RectTransform::Rect view = viewport->canvasRect();
  const RectTransform::Rect inner = content->canvasRect();
  const float range = overflow(view, inner, 1);
  return range > 0.0f ? std::clamp((view.min.y - inner.min.y) / range, 0.0f, 1.0f) : 0.0f;
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
  const RectTransform* viewport = gameObject().getComponent<RectTransform>();
  if (viewport == nullptr || !content) return;
  const RectTransform::Rect view = viewport->canvasRect();
  const RectTransform::Rect inner = content->canvasRect();
  const float target = view.min.y - std::clamp(value, 0.0f, 1.0f) * overflow(view, inner, 1);
  content->anchoredPosition.y += target - inner.min.y;
}

void ScrollRect::scrollBy(glm::vec2 delta) {
  const RectTransform* viewport = gameObject().getComponent<RectTransform>();
  if (viewport == nullptr || !content) return;
  const RectTransform::Rect view = viewport->canvasRect();
  const RectTransform::Rect inner = content->canvasRect();
  const bool axes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    const float range = overflow(view, inner, axis);
    if (!axes[axis] || range <= 0.0f) continue;
    // The content's leading edge stays within [viewport start - overflow, viewport start].
    const float lead = std::clamp(inner.min[axis] + delta[axis], view.min[axis] - range, view.min[axis]);
    content->anchoredPosition[axis] += lead - inner.min[axis];
  }
}

}  // namespace engine
