#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/core/WritesInFlight.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::MeshRenderer;

constexpr glm::ivec2 kSize{90, 160};
constexpr glm::vec3 kSkyTop{0.1f, 0.2f, 0.9f};
constexpr glm::vec3 kHorizon{1.0f, 0.6f, 0.2f};
constexpr int kHandsLayer = 13;

// A world drawn into an offscreen picture of kSize, with a level camera at the origin looking
// down +z, a light shining straight ahead and no fog. Every case draws on OpenGL 3.3 core, the
// desktop's, and on OpenGL ES 3.0, what a browser's WebGL 2 offers: the same shader sources
// must compile and draw the same picture on both.
class RenderTest : public ::testing::TestWithParam<engine::OffscreenContext::Api> {
 protected:
  void SetUp() override {
    std::string error;
    context_ = engine::OffscreenContext::create(kSize, error, GetParam());
    if (context_ == nullptr) GTEST_SKIP() << "no OpenGL context: " << error;
    engine::Screen::setSize(kSize.x, kSize.y);
    renderer_ = std::make_unique<engine::Renderer>();
    camera_ = &addCamera("Main", 0, Camera::Clear::Sky);
    auto& settings = world_.createGameObject("Settings").addComponent<engine::RenderSettings>();
    settings.skyTop = kSkyTop;
    settings.skyHorizon = kHorizon;
    settings.fog = false;
    settings_ = &settings;
    auto& sun = world_.createGameObject("Sun").addComponent<engine::Light>();
    sun.colour = glm::vec3(0.5f);
    sun.intensity = 1.0f;
    sun.ambient = glm::vec3(0.25f);
  }

  void TearDown() override {
    renderer_.reset();
    context_.reset();
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  Camera& addCamera(const std::string& name, int depth, Camera::Clear clear) {
    auto& camera = world_.createGameObject(name).addComponent<Camera>();
    camera.fieldOfView = 90.0f;
    camera.depth = depth;
    camera.clear = clear;
    return camera;
  }

  MeshRenderer& addBox(const std::string& name, const glm::vec3& at, const glm::vec3& scale,
                       const glm::vec4& colour) {
    GameObject& object = world_.createGameObject(name);
    object.transform().setPosition(at);
    object.transform().setLocalScale(scale);
    auto& renderer = object.addComponent<MeshRenderer>();
    renderer.mesh = engine::MeshKind::Box;
    renderer.colour = colour;
    return renderer;
  }

  std::unique_ptr<engine::Bitmap> draw() {
    renderer_->render(world_, kSize);
    return engine::Screenshot::capture(kSize);
  }

  static glm::vec3 pixel(const engine::Bitmap& picture, int x, int y) {
    const std::uint8_t* p = picture.pixels() + (static_cast<std::size_t>(y) * picture.width() + x) * 4;
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }

  static void expectColour(const engine::Bitmap& picture, int x, int y, const glm::vec3& expected) {
    const glm::vec3 got = pixel(picture, x, y);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(got[c], expected[c], 2.5f / 255.0f)
          << "channel " << c << " at (" << x << ", " << y << ") got (" << got.r << ", " << got.g << ", "
          << got.b << ")";
    }
  }

  engine::World world_;
  std::unique_ptr<engine::OffscreenContext> context_;
  std::unique_ptr<engine::Renderer> renderer_;
  Camera* camera_ = nullptr;
  engine::RenderSettings* settings_ = nullptr;
};

TEST_P(RenderTest, SkyIsItsGradientAndABoxFacingTheLightIsLit) {
  addBox("Box", {0.0f, 0.0f, 5.0f}, glm::vec3(2.0f), {0.8f, 0.2f, 0.2f, 1.0f});
  const auto picture = draw();
  // The top edge of a level 90 degree view looks 45 degrees up: the top colour.
  expectColour(*picture, 2, 0, kSkyTop);
  // Eye level, beside the box: the horizon.
  expectColour(*picture, 1, kSize.y / 2, kHorizon);
  // The face towards the camera gets ambient (0.25 × 0.8 from the side) plus the light (0.5).
  expectColour(*picture, kSize.x / 2, kSize.y / 2, glm::vec3(0.8f, 0.2f, 0.2f) * 0.7f);
  EXPECT_EQ(renderer_->stats().meshDraws, 1);
}

TEST_P(RenderTest, BoxIsDrawnWhereTheCameraProjectsIt) {
  // Off to the right and up: its centre must land where worldToScreenPoint says.
  const glm::vec3 at{1.5f, 2.0f, 8.0f};
  addBox("Box", at, glm::vec3(0.6f), {0.0f, 1.0f, 0.0f, 1.0f});
  const auto picture = draw();
  const glm::vec3 screen = camera_->worldToScreenPoint(at);
  ASSERT_GT(screen.z, 0.0f);
  const int x = static_cast<int>(screen.x);
  const int y = static_cast<int>(screen.y);
  EXPECT_GT(pixel(*picture, x, y).g, 0.5f);
  EXPECT_LT(pixel(*picture, x, y).r, 0.1f);
  // The mirror image on the left is sky.
  EXPECT_GT(pixel(*picture, kSize.x - 1 - x, y).r, 0.5f);
}

// Meshes draw instanced, a call per run of one mesh kind and winding: each instance must keep its
// own matrix and colour, a mirrored one its faces, and a translucent one its place over the rest.
TEST_P(RenderTest, MeshesOfAKindShareACallAndEachKeepsItsOwnLook) {
  struct Case {
    glm::vec3 at;
    glm::vec3 scale;
    glm::vec3 colour;
  };
  const Case boxes[] = {
      {{-1.8f, 0.0f, 5.0f}, glm::vec3(1.0f), {0.8f, 0.2f, 0.2f}},
      {{0.0f, 0.0f, 5.0f}, glm::vec3(1.0f), {0.2f, 0.8f, 0.2f}},
      {{1.8f, 0.0f, 5.0f}, {-1.0f, 1.0f, 1.0f}, {0.2f, 0.2f, 0.8f}},  // mirrored
  };
  for (const Case& box : boxes) addBox("Box", box.at, box.scale, glm::vec4(box.colour, 1.0f));
  addBox("Glass", {0.0f, 0.0f, 3.5f}, glm::vec3(0.4f), {1.0f, 1.0f, 1.0f, 0.5f});
  const auto picture = draw();

  for (const Case& box : boxes) {
    SCOPED_TRACE(testing::Message() << "box at x " << box.at.x);
    const glm::vec3 screen = camera_->worldToScreenPoint(box.at + glm::vec3(0.0f, 0.4f, 0.0f));
    expectColour(*picture, static_cast<int>(screen.x), static_cast<int>(screen.y), box.colour * 0.7f);
  }
  const glm::vec3 glass = camera_->worldToScreenPoint({0.0f, 0.0f, 3.5f});
  expectColour(*picture, static_cast<int>(glass.x), static_cast<int>(glass.y),
               glm::vec3(0.7f) * 0.5f + boxes[1].colour * 0.7f * 0.5f);
  EXPECT_EQ(renderer_->stats().meshDraws, 4);
  EXPECT_EQ(renderer_->stats().meshBatches, 3) << "boxes, the mirrored box, the glass";
  const int boxTriangles = static_cast<int>(engine::Mesh::get(engine::MeshKind::Box).vertices().size()) / 3;
  EXPECT_EQ(renderer_->stats().drawCalls, 4) << "the sky and the three batches";
  EXPECT_EQ(renderer_->stats().triangles, 1 + 4 * boxTriangles);
}

TEST_P(RenderTest, MeshesWhollyOutOfViewAreLeftOutAndThoseReachingIntoItDrawn) {
  struct Case {
    const char* what;
    glm::vec3 at;
    glm::vec3 scale;
    bool drawn;
  };
  for (const Case& c :
       {Case{"ahead", {0.0f, 0.0f, 5.0f}, glm::vec3(1.0f), true},
        Case{"behind the eye", {0.0f, 0.0f, -5.0f}, glm::vec3(1.0f), false},
        Case{"far off to the left", {-40.0f, 0.0f, 5.0f}, glm::vec3(1.0f), false},
        Case{"beyond the far plane", {0.0f, 0.0f, camera_->farClip + 5.0f}, glm::vec3(1.0f), false},
        Case{"centred behind, long enough to reach ahead", {0.0f, -1.0f, -4.0f}, {1.0f, 1.0f, 20.0f}, true},
        Case{"centred off to the side, wide enough to reach in",
             {-30.0f, 0.0f, 5.0f},
             {62.0f, 1.0f, 1.0f},
             true}}) {
    SCOPED_TRACE(c.what);
    MeshRenderer& box = addBox("Box", c.at, c.scale, {0.0f, 1.0f, 0.0f, 1.0f});
    box.unlit = true;
    const auto picture = draw();
    EXPECT_EQ(renderer_->stats().meshDraws, c.drawn ? 1 : 0);
    if (c.drawn) {
      const glm::vec3 screen = camera_->worldToScreenPoint({0.0f, c.at.y, 5.0f});
      EXPECT_GT(pixel(*picture, static_cast<int>(screen.x), static_cast<int>(screen.y)).g, 0.5f);
    }
    box.gameObject().setActive(false);
  }
}

TEST_P(RenderTest, FogHidesFarSurfacesAndSparesNearOnes) {
  settings_->fog = true;
  settings_->fogColour = {0.3f, 0.9f, 0.3f};
  settings_->fogStart = 10.0f;
  settings_->fogEnd = 40.0f;
  addBox("Near", {-1.0f, 0.0f, 4.0f}, glm::vec3(1.0f), {0.8f, 0.2f, 0.2f, 1.0f});
  addBox("Far", {30.0f, 0.0f, 60.0f}, glm::vec3(12.0f), {0.8f, 0.2f, 0.2f, 1.0f});
  const auto picture = draw();
  const glm::vec3 near = camera_->worldToScreenPoint({-1.0f, 0.0f, 3.5f});
  const glm::vec3 far = camera_->worldToScreenPoint({30.0f, 0.0f, 54.0f});
  expectColour(*picture, static_cast<int>(near.x), static_cast<int>(near.y),
               glm::vec3(0.8f, 0.2f, 0.2f) * 0.7f);
  expectColour(*picture, static_cast<int>(far.x), static_cast<int>(far.y), settings_->fogColour);
}

TEST_P(RenderTest, TranslucentBoxBlendsOverTheSky) {
  auto& box = addBox("Glass", {0.0f, 0.0f, 5.0f}, glm::vec3(2.0f), {0.0f, 0.0f, 0.0f, 0.5f});
  box.unlit = true;
  const auto picture = draw();
  // Half black over the horizon colour.
  expectColour(*picture, kSize.x / 2, kSize.y / 2, kHorizon * 0.5f);
  const std::uint8_t* centre =
      picture->pixels() + (static_cast<std::size_t>(kSize.y / 2) * kSize.x + kSize.x / 2) * 4;
  EXPECT_EQ(centre[3], 255) << "the picture is opaque, as the screen it shows";
}

// A camera's near fade leaves out what is too close to the eye and lets it in by distance: opaque
// surfaces by a dither of the pixels, translucent ones by their alpha; without one nothing fades.
TEST_P(RenderTest, NearFadeHidesWhatIsCloseToTheEyeAndLetsItInWithDistance) {
  struct Case {
    const char* what;
    glm::vec2 nearFade;
    float face;  // distance of the box's face from the eye
    float alpha;
    float shown;          // share of the centre's pixels that show the box
    float length = 0.4f;  // along the view
  };
  const glm::vec3 green{0.0f, 1.0f, 0.0f};
  for (const Case& c : {Case{"closer than the fade", {1.0f, 2.0f}, 0.6f, 1.0f, 0.0f},
                        Case{"halfway through the fade", {1.0f, 2.0f}, 1.5f, 1.0f, 0.5f},
                        Case{"beyond the fade", {1.0f, 2.0f}, 3.0f, 1.0f, 1.0f},
                        Case{"long, its near face halfway through", {1.0f, 2.0f}, 1.5f, 1.0f, 0.5f, 4.0f},
                        Case{"close, no fade", {0.0f, 0.0f}, 0.6f, 1.0f, 1.0f}}) {
    SCOPED_TRACE(c.what);
    camera_->nearFade = c.nearFade;
    MeshRenderer& box = addBox("Box", {0.0f, 0.0f, c.face + c.length * 0.5f}, {0.4f, 0.4f, c.length},
                               glm::vec4(green, c.alpha));
    box.unlit = true;
    const auto picture = draw();
    int shown = 0;
    for (int y = kSize.y / 2 - 4; y < kSize.y / 2 + 4; ++y)
      for (int x = kSize.x / 2 - 4; x < kSize.x / 2 + 4; ++x) shown += pixel(*picture, x, y).g > 0.9f ? 1 : 0;
    EXPECT_NEAR(shown / 64.0f, c.shown, 0.15f);
    box.gameObject().setActive(false);
  }
  // A translucent surface halfway through the fade blends at half its alpha.
  camera_->nearFade = {1.0f, 2.0f};
  addBox("Glass", {0.0f, 0.0f, 1.7f}, glm::vec3(0.4f), {0.0f, 0.0f, 0.0f, 0.5f}).unlit = true;
  const auto picture = draw();
  expectColour(*picture, kSize.x / 2, kSize.y / 2, kHorizon * 0.75f);
}

TEST_P(RenderTest, CamerasDrawInDepthOrderAndDepthOnlyKeepsThePicture) {
  // The hands camera sees only its layer and draws after (or before) the main one.
  camera_->cullingMask = ~engine::Layers::bit(kHandsLayer);
  Camera& hands = addCamera("Hands", 1, Camera::Clear::DepthOnly);
  hands.cullingMask = engine::Layers::bit(kHandsLayer);
  // A wall right in front of the main camera, and a hand farther away behind it: only the hands
  // camera, clearing depth, can show the hand through the wall.
  addBox("Wall", {0.0f, 0.0f, 3.0f}, {20.0f, 20.0f, 0.5f}, {1.0f, 0.0f, 0.0f, 1.0f}).unlit = true;
  MeshRenderer& hand = addBox("Hand", {0.0f, 0.0f, 6.0f}, glm::vec3(2.0f), {0.0f, 1.0f, 0.0f, 1.0f});
  hand.unlit = true;
  hand.gameObject().setLayer(kHandsLayer);
  const glm::ivec2 centre = kSize / 2;

  auto picture = draw();
  expectColour(*picture, centre.x, centre.y, {0.0f, 1.0f, 0.0f});
  expectColour(*picture, 1, 1, {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(renderer_->stats().cameras, 2);

  // Drawn first, the hands are covered by the main camera's sky clear and wall.
  hands.depth = -1;
  picture = draw();
  expectColour(*picture, centre.x, centre.y, {1.0f, 0.0f, 0.0f});
}

TEST_P(RenderTest, OverlayQuadsCoverTheirRectanglesWithinTheirClip) {
  engine::Bitmap checker(2, 1);
  const std::array<std::uint8_t, 8> texels{255, 255, 255, 255, 0, 0, 255, 255};
  std::copy(texels.begin(), texels.end(), checker.pixels());
  checker.touch();
  engine::DrawList2D overlay;
  overlay.add({.min = {10, 20}, .max = {40, 60}, .colour = {1.0f, 1.0f, 0.0f, 1.0f}});
  // A bitmap quad tinted half grey: its right half is the blue texel.
  overlay.add({.min = {50, 100}, .max = {90, 140}, .colour = {0.5f, 0.5f, 0.5f, 1.0f}, .bitmap = &checker});
  // Clipped to its left half.
  overlay.add(
      {.min = {0, 150}, .max = {60, 160}, .colour = {0.0f, 0.0f, 0.0f, 1.0f}, .clip = {0, 0, 30, 160}});
  renderer_->setOverlay(&overlay);
  const auto picture = draw();
  expectColour(*picture, 25, 40, {1.0f, 1.0f, 0.0f});
  EXPECT_LT(pixel(*picture, 9, 40).g, 0.9f) << "outside the quad the sky stays";
  expectColour(*picture, 85, 120, {0.0f, 0.0f, 0.5f});
  expectColour(*picture, 55, 120, {0.5f, 0.5f, 0.5f});
  expectColour(*picture, 10, 155, {0.0f, 0.0f, 0.0f});
  EXPECT_GT(pixel(*picture, 45, 155).r, 0.5f) << "beyond the clip the sky stays";
  EXPECT_EQ(renderer_->stats().textureUploads, 1);

  draw();
  EXPECT_EQ(renderer_->stats().textureUploads, 0) << "an unchanged bitmap is not uploaded again";
  checker.touch();
  draw();
  EXPECT_EQ(renderer_->stats().textureUploads, 1) << "a new version is";
}

// A frame of the world's loop while a write is in flight could show what the write records before
// it is durable: the picture of the frame before stays until the write lands.
TEST_P(RenderTest, AtAReducedScaleTheViewIsStretchedOverTheFrameAndTheOverlayStaysSharp) {
  const glm::vec3 at{1.5f, 2.0f, 8.0f};
  addBox("Box", at, glm::vec3(0.6f), {0.0f, 1.0f, 0.0f, 1.0f});
  engine::DrawList2D overlay;
  overlay.add({.min = {11, 30}, .max = {12, 50}, .colour = {1.0f, 1.0f, 0.0f, 1.0f}});
  renderer_->setOverlay(&overlay);
  const auto full = draw();
  renderer_->setRenderScale(0.5f);
  const auto half = draw();

  ASSERT_EQ(half->width(), kSize.x);
  const glm::vec3 screen = camera_->worldToScreenPoint(at);
  const int x = static_cast<int>(screen.x);
  const int y = static_cast<int>(screen.y);
  EXPECT_GT(pixel(*half, x, y).g, 0.5f);
  EXPECT_LT(pixel(*half, x, y).r, 0.1f);
  EXPECT_GT(pixel(*half, kSize.x - 1 - x, y).r, 0.5f) << "its mirror image is sky";
  for (const int row : {2, kSize.y / 2, kSize.y - 3}) {
    SCOPED_TRACE(testing::Message() << "sky at row " << row);
    expectColour(*half, 60, row, pixel(*full, 60, row));
  }
  expectColour(*half, 11, 40, {1.0f, 1.0f, 0.0f});
  for (const int beside : {10, 12}) EXPECT_LT(pixel(*half, beside, 40).b, 0.9f) << "column " << beside;
  expectColour(*half, 10, 40, pixel(*full, 10, 40));
  EXPECT_EQ(renderer_->stats().drawCalls, 4) << "the sky, the box, the stretch, the overlay";
}

TEST_P(RenderTest, FramesWhileAWriteIsInFlightKeepTheLastPicture) {
  world_.addSystem(engine::FramePhase::Render, *renderer_);
  MeshRenderer& box = addBox("Box", {0.0f, 0.0f, 5.0f}, glm::vec3(2.0f), {0.8f, 0.2f, 0.2f, 1.0f});
  const glm::vec3 red = glm::vec3(0.8f, 0.2f, 0.2f) * 0.7f;
  const glm::vec3 green = glm::vec3(0.2f, 0.8f, 0.2f) * 0.7f;
  world_.step(0.02f);
  expectColour(*engine::Screenshot::capture(kSize), kSize.x / 2, kSize.y / 2, red);

  box.colour = {0.2f, 0.8f, 0.2f, 1.0f};
  engine::WritesInFlight::handed();
  world_.step(0.02f);
  world_.step(0.02f);
  expectColour(*engine::Screenshot::capture(kSize), kSize.x / 2, kSize.y / 2, red);

  engine::WritesInFlight::landed();
  world_.step(0.02f);
  expectColour(*engine::Screenshot::capture(kSize), kSize.x / 2, kSize.y / 2, green);
  world_.removeSystem(*renderer_);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Dialects, RenderTest,
                         ::testing::Values(engine::OffscreenContext::Api::OpenGl33Core,
                                           engine::OffscreenContext::Api::OpenGlEs30),
                         [](const ::testing::TestParamInfo<engine::OffscreenContext::Api>& info) {
                           return info.param == engine::OffscreenContext::Api::OpenGlEs30 ? "OpenGlEs30"
                                                                                          : "OpenGl33Core";
                         });
