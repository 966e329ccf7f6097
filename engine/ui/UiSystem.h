#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Graphic;
class Input;
class ScrollRect;

// Runs the UI: in the Input phase (after Input) it hit-tests the finger against every active
// canvas, front to back, presses and clicks buttons and drags scroll views; in the Render phase
// (before the renderer) it fills the draw list with every visible graphic, back to front. At the
// start of both phases it places the world-space canvases for the gameplay camera.
class UiSystem final : public FrameSystem {
 public:
  void tick(World& world, FramePhase phase) override;
  const DrawList2D& drawList() const { return drawList_; }

  // The topmost raycast target under a window point, or null; nothing under a shown modal canvas
  // is hit.
  Graphic* hit(World& world, glm::vec2 point) const;
  // The window-pixel centre of the first active object of that name with a RectTransform that
  // is visible and on screen, for scripted taps; none when there is no such object.
  std::optional<glm::vec2> screenCentreOf(World& world, std::string_view name) const;
  // True while the finger that is down went down on a UI raycast target, so systems that read
  // the finger for the 3D view can leave that touch to the UI.
  bool fingerOnUi() const { return fingerOnUi_; }

 private:
  void handleInput(World& world, const Input& input);
  void press(World& world, glm::vec2 position);
  void track(World& world, glm::vec2 position);
  void release(World& world, glm::vec2 position);
  Button* buttonAt(World& world, glm::vec2 position) const;
  Graphic* hitNode(GameObject& object, glm::vec2 point, glm::vec4 clip) const;
  void drawNode(GameObject& object, const Button* look, glm::vec4 clip);
  const GameObject* findVisible(const GameObject& object, std::string_view name, glm::vec4 clip,
                                glm::vec4& visible) const;

  DrawList2D drawList_;
  mutable std::vector<Canvas*> canvases_;  // reused every frame
  Ref<Button> pressedButton_;
  Ref<ScrollRect> pressedScroll_;
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 lastPosition_{0.0f};
  bool fingerOnUi_ = false;
  bool dragging_ = false;
};

}  // namespace engine
