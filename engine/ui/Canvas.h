#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Camera;

// The root of a UI tree: its RectTransform fills the window, and canvas units map to pixels so
// that the 1248 × 2688 reference screen fits inside the window: a window wider than the reference
// shape keeps the reference height and gains width, a narrower (taller) one keeps the reference
// width and gains height, so a layout made for the reference is never cut off and anchors spread
// it over what is gained. Canvases draw in `sortingOrder`, higher on top.
//
// A world-space canvas instead sits under a 3D object (a bar over an enemy's head): every frame
// the UI puts the pivot of its rect on the screen projection of its object's position through
// the gameplay camera, and sizes the rect so that its RectTransform's sizeDelta reads as
// sizeDelta / worldUnitsPerMetre metres at the object's distance. While the object is behind
// that camera (or there is none) the canvas is neither drawn nor hit. Its children lay out,
// draw and hit-test inside that rect as under any canvas.
//
// A modal canvas (a panel over the game: an advertisement, settings, a notice) owns the player's
// input while it is shown: no tap reaches a canvas drawn under it, even where the modal one shows
// nothing, and `covered` tells the readers of keys and gestures that their input is not theirs.
class Canvas final : public Component {
  ENGINE_COMPONENT(Canvas)

 public:
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  static constexpr glm::vec2 kReferenceSize{1248.0f, 2688.0f};

  void reflect(FieldVisitor& visitor) override;

  int sortingOrder = 0;
  bool worldSpace = false;
  float worldUnitsPerMetre = 100.0f;  // canvas units of sizeDelta per metre in the world
  bool modal = false;

  // Window pixels per canvas unit.
  static float scaleFactor();
  // The window's size in canvas units.
  static glm::vec2 canvasSize();

  // The canvases of `world` whose objects are active and which sit under no other canvas, in
  // drawing order: ascending sortingOrder, then creation order. `out` is cleared first.
  static void rootCanvases(const World& world, std::vector<Canvas*>& out);
  // Whether a shown modal root canvas of `world` is drawn above `object`: above the root canvas
  // that holds it, or at all when no canvas holds it (the 3D view, behaviours outside the UI). A
  // modal canvas does not cover what it holds itself.
  static bool covered(const World& world, const GameObject& object);
  // The root canvas that holds `object` (the outermost canvas on it or above it), or null.
  static const Canvas* rootOf(const GameObject& object);

  // The camera world-space canvases follow: of the enabled cameras of `world` that render the
  // Default layer, the one of highest depth (of equal depths, the one the renderer lists first);
  // null if none.
  static const Camera* gameplayCamera(const World& world);
  // Places every world-space canvas of `world` for its gameplay camera.
  static void placeWorldCanvases(const World& world);
  // Places this world-space canvas for `camera` (null hides it).
  void placeInWorld(const Camera* camera);
  // A world-space canvas's rect in canvas units, as last placed.
  glm::vec2 worldRectMin() const { return worldRectMin_; }
  glm::vec2 worldRectSize() const { return worldRectSize_; }
  // False for a world-space canvas whose object was behind the camera when last placed.
  bool shown() const { return !worldSpace || shownInWorld_; }

 private:
  glm::vec2 worldRectMin_{0.0f};
  glm::vec2 worldRectSize_{0.0f};
  bool shownInWorld_ = false;
};

}  // namespace engine
