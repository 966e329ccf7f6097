#pragma once

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;
class World;

// What the player sees of the UI in one frame, checked for layout faults: every visible button
// and text with its rect in window pixels (a button's rect, a text's lines as they are drawn),
// each with the faults found:
// - outside the screen, or, inside it, outside the safe area (Screen), except a text of a
//   world-space canvas, which goes where its 3D object goes;
// - on the topmost modal canvas or above it (what takes taps), two elements overlapping, unless
//   one holds the other, a button lies whole on a card button of the same parent, or a text lies
//   on its card's tap area (a button whose parent holds the text);
// - a text that does not fit its rect: more lines than its height holds, or a word wider than it.
// Canvases under one whose opaque picture covers the screen are not seen and left out, and so are
// buttons over the whole screen (the backdrops that close a panel). Parts a scroll view clips
// away do not count, and what it scrolls out of sight is left out.
// Tests assert on it for every screen and phone shape; the web page lists the UI from it
// (window.quorvex.uiTree, uiReport) for the browser tests.
class UiLayoutReport {
 public:
  enum class Kind { Button, Text };
  enum Fault : unsigned {
    kOutsideScreen = 1u << 0,
    kOutsideSafeArea = 1u << 1,
    kOverlaps = 1u << 2,
    kTextDoesNotFit = 1u << 3,
  };

  struct Element {
    Kind kind = Kind::Button;
    std::string path;  // object names from the root canvas down, '/' between
    RectTransform::Rect rect;
    bool takesTaps = false;  // an interactable button no modal canvas covers: a tap now reaches it
    unsigned faults = 0;
    std::string overlaps;  // the path of the first element it overlaps
  };

  static UiLayoutReport inspect(const World& world);

  const std::vector<Element>& elements() const { return elements_; }
  // One line per fault: "MenuHome/bPlay: outside the safe area [x0,y0 x1,y1]".
  std::vector<std::string> faults() const;
  // {"screen":[w,h],"safeArea":[x0,y0,x1,y1],"elements":[{"kind","path","rect","takesTaps",
  // "faults":[...],"overlaps"}...],"faultCount":n}
  std::string json() const;

 private:
  struct Walk;
  bool mayOverlap(std::size_t i, std::size_t j) const;
  void findOverlaps();

  std::vector<Element> elements_;
  std::vector<const GameObject*> objects_;  // per element, to tell an element's holders apart
  std::vector<bool> onTop_;                 // per element: no modal canvas covers it
};

}  // namespace engine
