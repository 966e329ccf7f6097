#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Graphic;
class ScrollRect;

// Runs the UI: in the Input phase (after Input) it hit-tests each finger that goes down against
// every active canvas, front to back, presses and clicks buttons and drags scroll views; each
// finger's press pairs with its own release, so several fingers press several buttons at once.
// A finger that goes down on a button or a scroll view is claimed (Input::claim): gestures leave
// it to the UI. In the Render phase
// (before the renderer) it fills the draw list with every visible graphic, back to front. At the
// start of both phases it places the world-space canvases for the gameplay camera.
class UiSystem final : public FrameSystem {
 public:
  UiSystem();
  void tick(World& world, FramePhase phase) override;
  const DrawList2D& drawList() const { return drawList_; }

  // The topmost raycast target under a window point, or null; nothing under a shown modal canvas
  // is hit.
  Graphic* hit(World& world, glm::vec2 point) const;
  // The window-pixel centre of the first active object of that name with a RectTransform that
  // is visible and on screen, for scripted taps; none when there is no such object.
  std::optional<glm::vec2> screenCentreOf(World& world, std::string_view name) const;

 private:
  // What one finger holds of the UI, from its press to its release.
  struct Press {
    Input::FingerId finger = Input::kFirstFinger;
    Ref<Button> button;
    Ref<ScrollRect> scroll;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    bool dragging = false;
    bool over = false;  // the finger is over its button
  };

  void handleInput(World& world, Input& input);
  void press(World& world, Input& input, Input::FingerId finger, glm::vec2 position);
  void track(World& world, Press& press, glm::vec2 position);
  // Ends a press: a finger lifted over its button clicks it.
  void release(Press& press, bool lifted);
  void showPressedLooks();
  Button* buttonAt(World& world, glm::vec2 position) const;
  Graphic* hitNode(GameObject& object, glm::vec2 point, glm::vec4 clip) const;
  void drawNode(GameObject& object, const Button* look, glm::vec4 clip);
  const GameObject* findVisible(const GameObject& object, std::string_view name, glm::vec4 clip,
                                glm::vec4& visible) const;

  DrawList2D drawList_;
  mutable std::vector<Canvas*> canvases_;  // reused every frame
  std::vector<Press> presses_;             // of fingers now down, in the order they went down
};

}  // namespace engine
