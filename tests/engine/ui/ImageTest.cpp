/*
 * Checks the quads an image produces for its fill methods, for sliced and aspect-preserving
 * sprites and for a sprite name that is not found. Tests set fields on one shared picture, render
 * a frame through drawn() and compare the quads' window pixels and texture coordinates. Pixels are
 * half the canvas units here, so a size of 400 shows up as 200.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <array>

#include "UiFixture.h"
#include "engine/ui/SpriteLibrary.h"
#include "tests/engine/assets/ContentFolder.h"

namespace {

using engine::Image;
using engine::Quad2D;

// An image of 400 × 200 canvas units at (100, 100): window pixels (50, 50) to (250, 150).
class ImageTest : public UiFixture {
 protected:
  // The base fixture is already constructed at this point, so canvas() can be used to initialise
  // the reference.
  ImageTest() : picture(image("Picture", canvas(), {100, 100}, {400, 200})) {}

  // Renders first, so changes made to the picture since the last call are included. The result is
  // a reference, not a copy: read what you need from it before drawing again.
  const std::vector<Quad2D>& drawn() {
    frame();
    return ui.drawList().quads();
  }

  Image& picture;
};

struct LinearFillCase {
  const char* name;
  Image::FillMethod method;
  float amount;
  glm::vec2 min;  // window pixels
  glm::vec2 max;
  glm::vec2 uvMin;
  glm::vec2 uvMax;
};

void PrintTo(const LinearFillCase& c, std::ostream* os) {
  *os << c.name;
}

class LinearFillTest : public ImageTest, public ::testing::WithParamInterface<LinearFillCase> {};

// The picture is cropped, not squeezed: a horizontal quarter keeps 50 of the 200 pixels (x 50 to
// 100) and u 0 to 0.25. Vertical fill grows from the bottom, so a quarter keeps y 125 to 150 and v
// 0.75 to 1. Amounts above 1 act as 1.
TEST_P(LinearFillTest, FillKeepsThatShareOfTheRectAndOfThePicture) {
  const LinearFillCase& c = GetParam();
  picture.fillMethod = c.method;
  picture.fillAmount = c.amount;
  const auto& quads = drawn();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].min, c.min);
  EXPECT_EQ(quads[0].max, c.max);
  EXPECT_EQ(quads[0].uvMin, c.uvMin);
  EXPECT_EQ(quads[0].uvMax, c.uvMax);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearFillTest,
    ::testing::Values(
        LinearFillCase{"Full", Image::FillMethod::Horizontal, 1.0f, {50, 50}, {250, 150}, {0, 0}, {1, 1}},
        LinearFillCase{
            "AboveOneIsFull", Image::FillMethod::Vertical, 1.5f, {50, 50}, {250, 150}, {0, 0}, {1, 1}},
        LinearFillCase{"HorizontalQuarterFromTheLeft",
                       Image::FillMethod::Horizontal,
                       0.25f,
                       {50, 50},
                       {100, 150},
                       {0, 0},
                       {0.25f, 1}},
        LinearFillCase{"VerticalQuarterFromTheBottom",
                       Image::FillMethod::Vertical,
                       0.25f,
                       {50, 125},
                       {250, 150},
                       {0, 0.75f},
                       {1, 1}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ImageTest, NothingIsDrawnAtZeroFillOrZeroAlpha) {
  picture.fillAmount = 0.0f;
  EXPECT_TRUE(drawn().empty());
  // Back to full, so that the second check depends on alpha alone.
  picture.fillAmount = 1.0f;
  picture.color.a = 0.0f;
  EXPECT_TRUE(drawn().empty());
}

// The share of each quadrant of the rect (top-right, bottom-right, bottom-left, top-left) that
// the radial fill covers, swept clockwise from twelve o'clock.
struct RadialCase {
  float amount;
  std::array<float, 4> quadrants;
};

class RadialFillTest : public ImageTest, public ::testing::WithParamInterface<RadialCase> {};

// Adds up how much of each 100 × 50 pixel quadrant the drawn quads cover. The pie is built from
// axis-aligned quads, so its slanted edge is only approximated and the shares are compared within
// 0.02.
TEST_P(RadialFillTest, ThePieSweepsClockwiseFromTheTop) {
  picture.fillMethod = Image::FillMethod::Radial;
  picture.fillAmount = GetParam().amount;
  // Same order as RadialCase::quadrants; the two arrays are matched by index.
  const std::array<glm::vec2, 4> quadrantMin{glm::vec2(150, 50), glm::vec2(150, 100), glm::vec2(50, 100),
                                             glm::vec2(50, 50)};
  std::array<float, 4> covered{};
  for (const Quad2D& q : drawn()) {
    EXPECT_GE(q.min.x, 50.0f);
    EXPECT_LE(q.max.x, 250.0f);
    // Texture coordinates follow the geometry.
    EXPECT_NEAR(q.uvMin.x, (q.min.x - 50.0f) / 200.0f, 1e-4f);
    EXPECT_NEAR(q.uvMax.y, (q.max.y - 50.0f) / 100.0f, 1e-4f);
    for (std::size_t k = 0; k < 4; ++k) {
      const glm::vec2 lo = glm::max(q.min, quadrantMin[k]);
      const glm::vec2 hi = glm::min(q.max, quadrantMin[k] + glm::vec2(100, 50));
      // Both extents must be positive: for a quad diagonally outside the quadrant both are
      // negative, and their product would count as covered area.
      if (hi.x > lo.x && hi.y > lo.y) covered[k] += (hi.x - lo.x) * (hi.y - lo.y) / (100.0f * 50.0f);
    }
  }
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_NEAR(covered[k], GetParam().quadrants[k], 0.02f) << "quadrant " << k;
}

// At 0.125 half of the first quadrant is expected although the rect is 2:1, so the sweep reaches
// the corner there; a true 45 degree line would cover only 0.25 of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RadialFillTest,
    ::testing::Values(RadialCase{0.125f, {0.5f, 0, 0, 0}}, RadialCase{0.25f, {1, 0, 0, 0}},
                      RadialCase{0.375f, {1, 0.5f, 0, 0}}, RadialCase{0.5f, {1, 1, 0, 0}},
                      RadialCase{0.625f, {1, 1, 0.5f, 0}}, RadialCase{0.75f, {1, 1, 1, 0}},
                      RadialCase{0.875f, {1, 1, 1, 0.5f}}, RadialCase{0.999f, {1, 1, 1, 1}}));

// Sprites come from a library file of the test's own.
class SpriteImageTest : public ImageTest {
 protected:
  // The file is written before a test body sets a sprite name and draws. Panel has a border of 16
  // in 64 texels, which gives the 0.25 and 0.75 texture coordinates below; Wide has none and stays
  // one quad.
  SpriteImageTest() {
    content.write("Sprites/Sprites.json", R"({ "sprites": {
      "Panel": { "recipe": "roundedRect", "size": [64, 64], "radius": 16, "border": [16, 16, 16, 16] },
      "Wide": { "recipe": "roundedRect", "size": [64, 32] } } })");
  }
  ContentFolder content;
};

TEST_F(SpriteImageTest, ABorderedSpriteIsSlicedSoItsCornersKeepTheirSize) {
  picture.sprite.name = "Panel";
  const auto& quads = drawn();
  ASSERT_EQ(quads.size(), 9u);
  ASSERT_NE(quads[0].bitmap, nullptr);
  // Top-left corner: 16 canvas units (8 pixels) of the sprite's top-left 16 texels.
  EXPECT_EQ(quads[0].min, glm::vec2(50, 50));
  EXPECT_EQ(quads[0].max, glm::vec2(58, 58));
  EXPECT_EQ(quads[0].uvMax, glm::vec2(0.25f, 0.25f));
  // Middle: everything between the borders.
  EXPECT_EQ(quads[4].min, glm::vec2(58, 58));
  // The far borders are 8 pixels too: 250 - 8 = 242 and 150 - 8 = 142.
  EXPECT_EQ(quads[4].max, glm::vec2(242, 142));
  EXPECT_EQ(quads[4].uvMin, glm::vec2(0.25f, 0.25f));
  EXPECT_EQ(quads[4].uvMax, glm::vec2(0.75f, 0.75f));

  // A rect smaller than both borders shrinks them together and has no middle.
  componentOf<engine::RectTransform>(picture.gameObject()).sizeDelta = {20, 20};
  const auto& small = drawn();
  // The borders need 16 + 16 = 32 units but only 20 are there, so each shrinks to 10 units, or 5
  // pixels. Nothing is left between them, and only the four corners are drawn.
  ASSERT_EQ(small.size(), 4u);
  EXPECT_EQ(small[0].max - small[0].min, glm::vec2(5, 5));
}

TEST_F(SpriteImageTest, PreserveAspectFitsThePictureInsideTheRect) {
  picture.sprite.name = "Wide";  // 2:1
  componentOf<engine::RectTransform>(picture.gameObject()).sizeDelta = {400, 400};
  picture.preserveAspect = true;
  const auto& quads = drawn();
  ASSERT_EQ(quads.size(), 1u);
  // The rect is 200 × 200 pixels from (50, 50). A 2:1 picture fits as 200 × 100, and the spare 100
  // pixels of height are split evenly, which puts its top at 100.
  EXPECT_EQ(quads[0].min, glm::vec2(50, 100));
  EXPECT_EQ(quads[0].max, glm::vec2(250, 200));
}

// A name missing from the library does not hide the image: it still draws its one quad, without a
// bitmap.
TEST_F(SpriteImageTest, AnUnknownSpriteDrawsThePlainColour) {
  picture.sprite.name = "Nothing";
  const auto& quads = drawn();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].bitmap, nullptr);
}

}  // namespace
