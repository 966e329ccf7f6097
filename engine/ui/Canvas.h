#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// The root of a UI tree: its RectTransform fills the window, and canvas units map to pixels so
// that the 1248 × 2688 reference screen fits the window's height (a narrower window keeps the
// reference height and crops nothing because anchors stretch). Canvases draw in `sortingOrder`,
// higher on top.
class Canvas final : public Component {
  ENGINE_COMPONENT(Canvas)

 public:
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  static constexpr glm::vec2 kReferenceSize{1248.0f, 2688.0f};

  void reflect(FieldVisitor& visitor) override;

  int sortingOrder = 0;
  // Window pixels per canvas unit.
  static float scaleFactor();
  // The window's size in canvas units.
  static glm::vec2 canvasSize();

  // The canvases of `world` whose objects are active and which sit under no other canvas, in
  // drawing order: ascending sortingOrder, then creation order. `out` is cleared first.
  static void rootCanvases(const World& world, std::vector<Canvas*>& out);
};

}  // namespace engine
