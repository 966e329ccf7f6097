#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

// A rectangle in canvas units (the 1248 × 2688 reference screen, y down, origin top left),
// placed inside its parent's rectangle by anchors, pivot, position and size. The object's
// Transform still carries the scale (a scale tween on a text grows it about its pivot) and the
// sibling order (later siblings are drawn over earlier ones and are hit first).
class RectTransform final : public Component {
  ENGINE_COMPONENT(RectTransform)

 public:
  struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
  };

  // Canvas units of this rect to window pixels, as the scales above it and its own make it:
  // pixel = point * scale + offset.
  struct ScreenMapping {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 apply(glm::vec2 point) const { return point * scale + offset; }
    Rect apply(const Rect& rect) const;
  };

  void reflect(FieldVisitor& visitor) override;

  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};  // pivot offset from the anchor point, canvas units
  glm::vec2 sizeDelta{100.0f};       // size beyond the anchors' span, canvas units
  // The anchors span the part of the parent's rect inside the screen's safe area (Screen), so
  // buttons and texts at the edges stay clear of a notch, rounded corners and system bars, while
  // rects without it (backgrounds) still reach the edges.
  bool safeArea = false;

  // The rectangle in canvas units, through every RectTransform above it up to the canvas.
  Rect canvasRect() const;
  // The rectangle in window pixels, with the object's and its parents' scale applied about
  // each pivot.
  Rect screenRect() const;
  ScreenMapping screenMapping() const;
  // The canvas rect and its mapping to window pixels together (one walk up the hierarchy).
  struct Placement {
    Rect rect;
    ScreenMapping mapping;
  };
  Placement placement() const;
  // The nearest RectTransform above this one, or null under a canvas or at the root.
  RectTransform* parentRectTransform() const;
  // The screen's safe area in window pixels.
  static Rect safeScreenRect();
};

}  // namespace engine
