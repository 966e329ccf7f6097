/*
 * Lists the buttons and texts a player can see, with their screen rects, and flags those that are
 * badly placed, overlap or do not fit. inspect() picks the canvases not hidden by a full-screen
 * opaque picture, and a Walk over each one appends to elements_, objects_ and onTop_, which are
 * parallel arrays sharing one index. findOverlaps() then compares the elements across canvases, so
 * it has to run after the last walk. faults() and json() format the stored result, though json()
 * reads the screen size and safe area anew.
 */
#include "engine/ui/UiLayoutReport.h"

#include <algorithm>
#include <array>
#include <glm/common.hpp>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

using Rect = RectTransform::Rect;

// Half a pixel of rounding either way.
constexpr float kSlack = 0.5f;

// Large enough that intersecting with it leaves any real rect as it was.
const Rect kNoClip{glm::vec2(-1e9f), glm::vec2(1e9f)};

// For rects that do not meet, the result has max below min; empty() and overlap() both handle
// that.
Rect intersect(const Rect& a, const Rect& b) {
  return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

bool empty(const Rect& r) {
  return r.max.x <= r.min.x || r.max.y <= r.min.y;
}

// Each edge may stick out by the slack: against an outer edge at 0, an inner one at -0.5 passes
// and one at -0.6 does not.
bool within(const Rect& inner, const Rect& outer) {
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// The shared area must exceed the slack on both axes. Spans 0 to 100 and 99.5 to 200 share just
// 0.5 and count as neighbours.
bool overlap(const Rect& a, const Rect& b) {
  const Rect both = intersect(a, b);
  return both.max.x - both.min.x > kSlack && both.max.y - both.min.y > kSlack;
}

Rect screenRect() {
  return {glm::vec2(0.0f),
          glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))};
}

// The clip a scroll view puts on its descendants.
Rect childClip(const GameObject& object, const Rect& clip) {
  // Applies to the children, not to elements on the scroll view's own object. Nested views narrow
  // the clip further, and a disabled one leaves it alone.
  const auto* scroll = object.getComponent<ScrollRect>();
  const auto* rect = object.getComponent<RectTransform>();
  if (scroll == nullptr || rect == nullptr || !scroll->enabled()) return clip;
  return intersect(clip, rect->screenRect());
}

// An object holds itself, so a button and a text on the same object count as related.
bool holds(const GameObject& holder, const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &holder) return true;
  }
  return false;
}

// faults() and json() both name an element's faults in this order.
constexpr std::array<std::pair<unsigned, const char*>, 4> kFaultNames{{
    {UiLayoutReport::kOutsideScreen, "outside the screen"},
    {UiLayoutReport::kOutsideSafeArea, "outside the safe area"},
    {UiLayoutReport::kOverlaps, "overlaps"},
    {UiLayoutReport::kTextDoesNotFit, "text does not fit its rect"},
}};

std::string describe(const Rect& r) {
  std::ostringstream out;
  out << "[" << r.min.x << "," << r.min.y << " " << r.max.x << "," << r.max.y << "]";
  return out.str();
}

}  // namespace

// Collects the visible buttons and texts under one root canvas, depth first.
struct UiLayoutReport::Walk {
  UiLayoutReport& report;
  bool onTop;       // no modal canvas covers this one
  bool worldSpace;  // the canvas sits on a 3D object
  // Object names from the canvas down, joined by slashes. It is shared by the whole recursion.
  std::string path;

  void node(const GameObject& object, const Rect& clip) {
    // An inactive object hides its whole subtree, so the children are not visited either.
    if (!object.activeSelf()) return;
    // Remembered so the path can be cut back on the way out: "Hud/Panel/Ok" returns to the 9
    // characters of "Hud/Panel" before the next sibling is added.
    const std::size_t length = path.size();
    if (!path.empty()) path += '/';
    path += object.name();
    if (const auto* button = object.getComponent<Button>(); button != nullptr && button->enabled())
      addButton(*button, clip);
    // Goes through the components one by one, so several texts on one object are each considered.
    for (const auto& component : object.components()) {
      const auto* text = dynamic_cast<const Text*>(component.get());
      if (text != nullptr && text->enabled() && !text->text.empty() && text->color.a > 0.0f)
        addText(*text, clip);
    }
    const Rect inner = childClip(object, clip);
    for (const Transform* child : object.transform().children()) node(child->gameObject(), inner);
    path.resize(length);
  }

  // The three arrays must grow together, because mayOverlap() and findOverlaps() use one index for
  // all of them.
  void add(const GameObject& object, Kind kind, const Rect& rect, unsigned faults, bool takesTaps = false) {
    report.elements_.push_back({kind, path, rect, takesTaps, faults, {}});
    report.objects_.push_back(&object);
    report.onTop_.push_back(onTop);
  }

  // A button over the whole screen (a backdrop that closes its panel) reaches every edge on
  // purpose and lies under the panel's own buttons.
  void addButton(const Button& button, const Rect& clip) {
    const auto* rect = button.gameObject().getComponent<RectTransform>();
    if (rect == nullptr) return;
    // Judged by the part left after clipping: a button half scrolled out of its view is not blamed
    // for the hidden half, and one scrolled out fully is not listed.
    const Rect shown = intersect(rect->screenRect(), clip);
    if (empty(shown) || within(screenRect(), shown)) return;
    add(button.gameObject(), Kind::Button, shown, placementFaults(shown), onTop && button.interactable());
  }

  void addText(const Text& text, const Rect& clip) {
    const RectTransform* rect = text.rectTransform();
    if (rect == nullptr) return;
    // The ink box is in canvas units and has to be mapped to the screen before clipping. Using it
    // instead of the rect means a short text in a wide rect is judged by where its lines are.
    const Rect shown = intersect(rect->screenMapping().apply(text.inkRect()), clip);
    if (empty(shown)) return;
    // On a world-space canvas the position is not judged, but whether the text fits its rect still
    // is.
    const unsigned placement = worldSpace ? 0u : placementFaults(shown);
    add(text.gameObject(), Kind::Text, shown, placement | (text.fits() ? 0u : kTextDoesNotFit));
  }

  // At most one of the two faults is given: a rect outside the screen is not also reported as
  // outside the safe area.
  static unsigned placementFaults(const Rect& rect) {
    if (!within(rect, screenRect())) return kOutsideScreen;
    return within(rect, RectTransform::safeScreenRect()) ? 0u : kOutsideSafeArea;
  }
};

// Whether an opaque picture covers the whole screen on this canvas, hiding every canvas under it.
bool hidesWhatIsUnder(const GameObject& object) {
  if (!object.activeSelf()) return false;
  const auto* image = object.getComponent<Image>();
  const auto* rect = object.getComponent<RectTransform>();
  // The screen must lie within the picture, not the other way round; the slack lets the picture
  // fall half a pixel short on each side.
  if (image != nullptr && image->enabled() && image->color.a >= 0.99f && image->fillAmount >= 1.0f &&
      rect != nullptr && within(screenRect(), rect->screenRect())) {
    return true;
  }
  for (const Transform* child : object.transform().children()) {
    if (hidesWhatIsUnder(child->gameObject())) return true;
  }
  return false;
}

UiLayoutReport UiLayoutReport::inspect(const World& world) {
  UiLayoutReport report;
  std::vector<Canvas*> canvases;
  Canvas::rootCanvases(world, canvases);
  std::size_t firstShown = 0;  // canvases from the topmost opaque one up are seen
  std::size_t firstOnTop = 0;  // canvases from the topmost modal one up take taps
  // Later canvases count as lying above earlier ones, so the last match wins. With four canvases,
  // an opaque picture on 1 and a modal on 2, canvas 0 is skipped, 1 is listed without taking taps,
  // and 2 and 3 take them. With no match both indices stay 0 and everything is included.
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    if (canvases[i]->modal) firstOnTop = i;
    if (hidesWhatIsUnder(canvases[i]->gameObject())) firstShown = i;
  }
  for (std::size_t i = firstShown; i < canvases.size(); ++i) {
    Walk walk{report, i >= firstOnTop, canvases[i]->worldSpace, {}};
    walk.node(canvases[i]->gameObject(), kNoClip);
  }
  report.findOverlaps();
  return report;
}

// Whether two elements may overlap: one holds the other; a button lies on a card (a button of
// the same parent that holds it whole); or a text lies on the tap area of its card (a button whose
// parent holds the text).
bool UiLayoutReport::mayOverlap(std::size_t i, std::size_t j) const {
  const GameObject& a = *objects_[i];
  const GameObject& b = *objects_[j];
  if (holds(a, b) || holds(b, a)) return true;
  const Element& ea = elements_[i];
  const Element& eb = elements_[j];
  const auto parentHolds = [](const GameObject& button, const GameObject& other) {
    const Transform* parent = button.transform().parent();
    return parent != nullptr && holds(parent->gameObject(), other);
  };
  // Two buttons need the same parent and one rect inside the other; siblings that overlap partly
  // are still a fault.
  if (ea.kind == Kind::Button && eb.kind == Kind::Button) {
    const bool siblings = a.transform().parent() == b.transform().parent();
    return siblings && (within(ea.rect, eb.rect) || within(eb.rect, ea.rect));
  }
  if (ea.kind == Kind::Button) return parentHolds(a, b);
  if (eb.kind == Kind::Button) return parentHolds(b, a);
  // Two texts are excused only by the holds() test above.
  return false;
}

// Of the elements no modal canvas covers, no two may overlap unless mayOverlap allows it.
void UiLayoutReport::findOverlaps() {
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    // Starting at i + 1 visits each pair once and never compares an element with itself.
    for (std::size_t j = i + 1; j < elements_.size(); ++j) {
      Element& a = elements_[i];
      Element& b = elements_[j];
      if (!onTop_[i] || !onTop_[j] || !overlap(a.rect, b.rect) || mayOverlap(i, j)) continue;
      // Both elements of the pair get the fault, so it shows up whichever of them is looked at.
      for (auto [one, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        // Only the first element met is named; later overlaps leave the name as it is.
        if (one->overlaps.empty()) one->overlaps = other->path;
        one->faults |= kOverlaps;
      }
    }
  }
}

// One line per element and fault, so an element with two faults appears twice. An overlap reads
// like "Hud/Ok: overlaps Hud/Cancel [10,20 110,60]".
std::vector<std::string> UiLayoutReport::faults() const {
  std::vector<std::string> lines;
  for (const Element& e : elements_) {
    for (const auto& [fault, name] : kFaultNames) {
      if ((e.faults & fault) == 0) continue;
      std::string line = e.path + ": " + name;
      if (fault == kOverlaps) line += " " + e.overlaps;
      lines.push_back(line + " " + describe(e.rect));
    }
  }
  return lines;
}

std::string UiLayoutReport::json() const {
  const Rect safe = RectTransform::safeScreenRect();
  nlohmann::json out;
  out["screen"] = {Screen::width(), Screen::height()};
  // Given as left, top, right, bottom edges and not as a width and height; the element rects below
  // use the same order.
  out["safeArea"] = {safe.min.x, safe.min.y, safe.max.x, safe.max.y};
  out["elements"] = nlohmann::json::array();
  std::size_t faultCount = 0;
  for (const Element& e : elements_) {
    nlohmann::json faults = nlohmann::json::array();
    for (const auto& [fault, name] : kFaultNames) {
      if ((e.faults & fault) != 0) faults.push_back(name);
    }
    // Counts faults, not elements: one overlapping pair adds 2.
    faultCount += faults.size();
    nlohmann::json element = {{"kind", e.kind == Kind::Button ? "button" : "text"},
                              {"path", e.path},
                              {"rect", {e.rect.min.x, e.rect.min.y, e.rect.max.x, e.rect.max.y}},
                              {"takesTaps", e.takesTaps},
                              {"faults", faults}};
    // The key is left out when nothing overlaps, so readers must not expect it on each element.
    if (!e.overlaps.empty()) element["overlaps"] = e.overlaps;
    out["elements"].push_back(std::move(element));
  }
  out["faultCount"] = faultCount;
  return out.dump();
}

}  // namespace engine
