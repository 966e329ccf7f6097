#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

#include "engine/core/FrameSystem.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class Button;
class GameObject;
class Graphic;

// Runs the UI: in the Input phase (after Input) it hit-tests the finger against every active
// canvas, front to back, presses and clicks buttons and drags scroll views; in the Render phase
// (before the renderer) it fills the draw list with every visible graphic, back to front.
class UiSystem final : public FrameSystem {
 public:
  void tick(World& world, FramePhase phase) override;
  const DrawList2D& drawList() const { return drawList_; }

  // The topmost raycast target under a window point, or null.
  Graphic* hit(World& world, glm::vec2 point) const;
  // The window-pixel centre of the first active object of that name with a RectTransform that
  // is visible and on screen, for scripted taps; none when there is no such object.
  std::optional<glm::vec2> screenCentreOf(World& world, std::string_view name) const;

 private:
  DrawList2D drawList_;
};

}  // namespace engine
