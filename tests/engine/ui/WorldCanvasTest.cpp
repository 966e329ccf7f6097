#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace {

using engine::Quad2D;

// A gameplay camera at the origin looking down +z with a 90° field of view, in the fixture's
// 624 × 1344 window: a point (x, y, d) lands on pixel (312 + 672 x / d, 672 - 672 y / d), and
// one metre at depth d spans 672 / d pixels. A hands camera of higher depth that renders only
// its own layer sits elsewhere and must not be the one followed.
// The world-space canvas hangs under a "Head" object; its 200 × 40 sizeDelta at 100 units a
// metre reads as a 2 m × 0.4 m bar, filled by one stretched image.
class WorldCanvasTest : public UiFixture {
 protected:
  static constexpr int kHandsLayer = 9;

  WorldCanvasTest() {
    addCamera("GameplayCamera", {0, 0, 0}, 0, engine::Layers::kAll & ~engine::Layers::bit(kHandsLayer));
    addCamera("HandsCamera", {0, 50, -30}, 5, engine::Layers::bit(kHandsLayer));
    engine::GameObject& canvasObject = world.createGameObject("Bar", &head.transform());
    auto& rect = canvasObject.addComponent<engine::RectTransform>();
    rect.sizeDelta = {200, 40};
    canvasObject.addComponent<engine::Canvas>().worldSpace = true;
    auto& fill =
        world.createGameObject("Fill", &canvasObject.transform()).addComponent<engine::RectTransform>();
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.sizeDelta = {0, 0};
    bar = &fill.gameObject().addComponent<engine::Image>();
  }

  void addCamera(const std::string& name, glm::vec3 at, int depth, std::uint32_t mask) {
    engine::GameObject& object = world.createGameObject(name);
    object.transform().setPosition(at);
    auto& camera = object.addComponent<engine::Camera>();
    camera.fieldOfView = 90.0f;
    camera.depth = depth;
    camera.cullingMask = mask;
  }

  const std::vector<Quad2D>& drawnAt(glm::vec3 position) {
    head.transform().setPosition(position);
    frame();
    return ui.drawList().quads();
  }

  engine::GameObject& head = world.createGameObject("Head");
  engine::Image* bar = nullptr;
};

TEST_F(WorldCanvasTest, BarSitsOnTheProjectionAndKeepsItsWorldSize) {
  struct Case {
    glm::vec3 position;
    float fill;
    glm::vec2 min;  // window pixels
    glm::vec2 max;
  };
  const Case cases[] = {
      // 2 m × 0.4 m at 4 m: 336 × 67.2 px about the centre (312, 672).
      {{0, 0, 4}, 1.0f, {144, 638.4f}, {480, 705.6f}},
      // Twice as far, half the size, around (480, 588) for (2, 1) m off the axis at 8 m.
      {{2, 1, 8}, 1.0f, {396, 571.2f}, {564, 604.8f}},
      // A fill keeps its share of the projected rect.
      {{0, 0, 4}, 0.25f, {144, 638.4f}, {228, 705.6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.position.x << ", " << c.position.y << ", " << c.position.z
                                    << " fill " << c.fill);
    bar->fillAmount = c.fill;
    const auto& quads = drawnAt(c.position);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].min.x, c.min.x, 0.01f);
    EXPECT_NEAR(quads[0].min.y, c.min.y, 0.01f);
    EXPECT_NEAR(quads[0].max.x, c.max.x, 0.01f);
    EXPECT_NEAR(quads[0].max.y, c.max.y, 0.01f);
  }
}

// In a window taller than the reference shape the canvas gains height: a metre at 4 m still spans
// 2000 / 8 = 250 of its 2000 pixels, so the bar is 500 × 100 px about the centre (312, 1000).
TEST_F(WorldCanvasTest, ATallerWindowKeepsTheBarsWorldSize) {
  engine::Screen::setSize(624, 2000);
  const auto& quads = drawnAt({0, 0, 4});
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].min.x, 62.0f, 0.01f);
  EXPECT_NEAR(quads[0].min.y, 950.0f, 0.01f);
  EXPECT_NEAR(quads[0].max.x, 562.0f, 0.01f);
  EXPECT_NEAR(quads[0].max.y, 1050.0f, 0.01f);
}

TEST_F(WorldCanvasTest, BehindTheCameraItIsNeitherDrawnNorHit) {
  EXPECT_FALSE(drawnAt({0, 0, 4}).empty());
  EXPECT_EQ(ui.hit(world, {312, 672}), bar);
  EXPECT_TRUE(drawnAt({0, 0, -4}).empty());
  EXPECT_EQ(ui.hit(world, {312, 672}), nullptr);
  EXPECT_FALSE(drawnAt({0, 0, 6}).empty());
}

TEST_F(WorldCanvasTest, ButtonOnItIsTappedWhereItShows) {
  int clicks = 0;
  bar->gameObject().addComponent<engine::Button>().onClick.subscribe([&clicks] { ++clicks; });
  head.transform().setPosition({2, 1, 8});
  frame();
  tap(glm::vec2(312, 672) / kPixelsPerUnit);
  EXPECT_EQ(clicks, 0);
  tap(glm::vec2(480, 588) / kPixelsPerUnit);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
