#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace Quorvex {

// The screen's UI as a list of its elements, for a browser page's tests and tools: every active
// object with a RectTransform under a screen-space root canvas, depth first in drawing order.
class UiTree {
 public:
  struct Element {
    std::string name;
    float x = 0.0f;  // window pixels, top left origin
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool interactable = false;  // an enabled, interactable button no modal canvas covers
    bool visible = false;       // it draws (a graphic or a button) and shows on the screen
  };

  static std::vector<Element> Of(const engine::World& world);
  // [{"name", "x", "y", "w", "h", "interactable", "visible"}, ...]
  static std::string Json(const engine::World& world);

  // The world the screen shows, set by the application while it plays; null otherwise.
  static const engine::World* Shown();
  static void SetShown(const engine::World* world);
};

}  // namespace Quorvex
