/*
 * Checks where a rect ends up, both in canvas units from its anchors, pivot, position and size,
 * and in window pixels once the canvas factor and any scale are applied. A table of layouts covers
 * the placement inside a parent; the other tests cover the canvas's own size and nested scaling.
 * Rects are read straight after the fields are set, with no frame in between, so they must reflect
 * the current values.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using engine::RectTransform;

struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin;
  glm::vec2 anchorMax;
  glm::vec2 pivot;
  glm::vec2 anchoredPosition;
  glm::vec2 sizeDelta;
  glm::vec2 expectedMin;  // inside a parent at (100, 200) of 400 × 800 canvas units
  glm::vec2 expectedMax;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class RectLayoutTest : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

// The size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at the
// same fraction of the anchor span, moved by anchoredPosition. OffCentrePivotMoves: the anchor
// point is (300, 600), the pivot goes to (308, 596), and with pivot (0.25, 1) of 100 × 40 the
// minimum is (308 - 25, 596 - 40) = (283, 556).
TEST_P(RectLayoutTest, AnchorsPivotPositionAndSizePlaceTheRectInItsParent) {
  const LayoutCase& c = GetParam();
  engine::GameObject& parent = rect("Parent", canvas(), {100.0f, 200.0f}, {400.0f, 800.0f});
  engine::GameObject& child = world.createGameObject("Child", &parent.transform());
  auto& rt = child.addComponent<RectTransform>();
  rt.anchorMin = c.anchorMin;
  rt.anchorMax = c.anchorMax;
  rt.pivot = c.pivot;
  rt.anchoredPosition = c.anchoredPosition;
  rt.sizeDelta = c.sizeDelta;

  const RectTransform::Rect r = rt.canvasRect();
  EXPECT_FLOAT_EQ(r.min.x, c.expectedMin.x);
  EXPECT_FLOAT_EQ(r.min.y, c.expectedMin.y);
  EXPECT_FLOAT_EQ(r.max.x, c.expectedMax.x);
  EXPECT_FLOAT_EQ(r.max.y, c.expectedMax.y);
  // Without scale, window pixels are canvas units times the canvas scale factor.
  EXPECT_FLOAT_EQ(rt.screenRect().min.x, c.expectedMin.x * kPixelsPerUnit);
  EXPECT_FLOAT_EQ(rt.screenRect().max.y, c.expectedMax.y * kPixelsPerUnit);
}

// With stretched anchors sizeDelta is a difference from the parent, not a size: in
// StretchWithMargins, -40 and -100 turn 400 × 800 into 360 × 700, centred, leaving margins of 20
// and 50 on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"CentredPoint",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {100, 50},
                   {250, 575},
                   {350, 625}},
        LayoutCase{"TopLeftCornerPivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {110, 220}, {210, 270}},
        LayoutCase{"BottomRightPivotAtBottomRight",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -20},
                   {100, 50},
                   {390, 930},
                   {490, 980}},
        LayoutCase{"StretchFull", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200}, {500, 1000}},
        LayoutCase{
            "StretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {120, 250}, {480, 950}},
        LayoutCase{
            "StretchWidthTopBand", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 120}, {100, 230}, {500, 350}},
        LayoutCase{"OffCentrePivotMoves",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.25f, 1.0f},
                   {8, -4},
                   {100, 40},
                   {283, 556},
                   {383, 596}}),
    [](const auto& param) { return std::string(param.param.name); });

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, CanvasFillsTheWindowAtTheReferenceHeight) {
  engine::GameObject& root = canvas();
  const RectTransform::Rect r = componentOf<RectTransform>(root).canvasRect();
  EXPECT_FLOAT_EQ(engine::Canvas::scaleFactor(), kPixelsPerUnit);
  EXPECT_EQ(r.min, glm::vec2(0.0f));
  EXPECT_EQ(r.max, glm::vec2(1248.0f, 2688.0f));

  // A wider window keeps the reference height and shows more canvas units across.
  engine::Screen::setSize(1000, 1344);
  // The factor depends on the height alone: 1344 / 2688 is still 0.5, so 1000 pixels across are
  // 2000 units.
  EXPECT_FLOAT_EQ(componentOf<RectTransform>(root).canvasRect().max.x, 2000.0f);
  EXPECT_FLOAT_EQ(componentOf<RectTransform>(root).screenRect().max.x, 1000.0f);
}

TEST_F(RectTransformTest, ScaleGrowsARectAboutItsPivotAndCarriesItsChildren) {
  engine::GameObject& parent = rect("Parent", canvas(), {100.0f, 100.0f}, {200.0f, 100.0f});
  componentOf<RectTransform>(parent).pivot = {0.5f, 0.5f};
  // The position places the pivot, so moving the pivot to the centre of a 200 × 100 rect needs 100
  // and 50 added to keep it where it was.
  componentOf<RectTransform>(parent).anchoredPosition = {200.0f, 150.0f};  // centre stays at (200, 150)
  engine::GameObject& child = rect("Child", parent, {0.0f, 0.0f}, {50.0f, 50.0f});
  parent.transform().setLocalScale({2.0f, 2.0f, 1.0f});

  // The parent doubles about its centre (200, 150): 200 × 100 becomes 400 × 200.
  const RectTransform::Rect p = componentOf<RectTransform>(parent).screenRect();
  EXPECT_EQ(p.min, pixels({0.0f, 50.0f}));
  EXPECT_EQ(p.max, pixels({400.0f, 250.0f}));
  // Its child at its top-left corner doubles with it; the canvas layout itself is unscaled.
  const RectTransform::Rect c = componentOf<RectTransform>(child).screenRect();
  // Points scale about the parent's pivot, not the child's: x 100 becomes 200 + (100 - 200) × 2 =
  // 0, and y 100 becomes 150 + (100 - 150) × 2 = 50.
  EXPECT_EQ(c.min, pixels({0.0f, 50.0f}));
  EXPECT_EQ(c.max, pixels({100.0f, 150.0f}));
  EXPECT_EQ(componentOf<RectTransform>(child).canvasRect().max, glm::vec2(150.0f, 150.0f));

  // The child's own scale is about its own pivot (its top-left corner here).
  child.transform().setLocalScale({0.5f, 0.5f, 1.0f});
  // The two scales multiply to 2 × 0.5 = 1, so the child is back to 50 × 50 units, but it keeps
  // the corner the parent's scale moved to (0, 50).
  const RectTransform::Rect half = componentOf<RectTransform>(child).screenRect();
  EXPECT_EQ(half.min, pixels({0.0f, 50.0f}));
  EXPECT_EQ(half.max, pixels({50.0f, 100.0f}));
}

}  // namespace
