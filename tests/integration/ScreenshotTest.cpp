// What a player sees, read back from offscreen pictures of the real game: the home screen's menu
// over the first map, then the in-game overlay once Play was tapped.

#include "engine/render/Screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/Bitmap.h"
#include "engine/render/OffscreenContext.h"
#include "tests/support/BootFixture.h"

namespace {

namespace fs = std::filesystem;

using Json = nlohmann::json;

Json readJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in);
}

// The colour (0..255) of the Image on the object named `name` in a template.
glm::vec3 imageColour(const fs::path& file, const std::string& name) {
  const auto find = [&](const Json& object, const auto& self) -> const Json* {
    if (object.value("name", "") == name) return &object;
    if (!object.contains("children")) return nullptr;
    for (const Json& child : object.at("children"))
      if (const Json* found = self(child, self)) return found;
    return nullptr;
  };
  const Json document = readJson(file);
  const Json* object = find(document.at("root"), find);
  if (object == nullptr) return glm::vec3(-1.0f);
  for (const Json& component : object->at("components"))
    if (component.at("type").get<std::string>() == "Image") {
      const Json& c = component.at("fields").at("color");
      return glm::vec3(c[0].get<float>(), c[1].get<float>(), c[2].get<float>()) * 255.0f;
    }
  return glm::vec3(-1.0f);
}

glm::vec3 pixel(const engine::Bitmap& picture, int x, int y) {
  const std::uint8_t* p = picture.pixels() + (static_cast<std::size_t>(y) * picture.width() + x) * 4;
  return {p[0], p[1], p[2]};
}

bool near(const glm::vec3& a, const glm::vec3& b, float tolerance) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

struct Region {
  int count = 0;
  glm::vec2 centre{0.0f};
};

// The pixels of one colour and where their middle is.
Region pixelsOf(const engine::Bitmap& picture, const glm::vec3& colour) {
  Region region;
  glm::vec2 sum(0.0f);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (near(pixel(picture, x, y), colour, 6.0f)) {
        ++region.count;
        sum += glm::vec2(x, y);
      }
  if (region.count > 0) region.centre = sum / static_cast<float>(region.count);
  return region;
}

class ScreenshotTest : public QuorvexTest::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    std::string error;
    if (engine::OffscreenContext::create({8, 8}, error) == nullptr)
      GTEST_SKIP() << "no OpenGL context: " << error;
  }

  std::unique_ptr<engine::Bitmap> shoot(const std::string& name, int frames, const std::string& script = "") {
    options.frames = frames;
    options.screenshotFile = root / (name + ".png");
    if (!script.empty()) {
      options.scriptFile = root / (name + ".script");
      write(options.scriptFile, script);
    }
    EXPECT_EQ(run(), 0) << err.str();
    std::string error;
    auto picture = engine::Screenshot::readPng(options.screenshotFile, error);
    EXPECT_NE(picture, nullptr) << error;
    return picture;
  }

  const fs::path content = fs::path(QUORVEX_SOURCE_DIR) / "content";
};

TEST_F(ScreenshotTest, HomeShowsThePlayButtonOverTheMapAndPlayingShowsTheOverlayOverThePlatform) {
  const glm::vec3 playColour = imageColour(content / "Templates/Menus/MenuHome.json", "bPlay");
  const glm::vec3 backColour = imageColour(content / "Templates/Menus/MenuGame.json", "bBack");
  ASSERT_GE(playColour.x, 0.0f);
  ASSERT_GE(backColour.x, 0.0f);

  const auto home = shoot("home", 30);
  ASSERT_NE(home, nullptr);
  const float w = static_cast<float>(home->width());
  const float h = static_cast<float>(home->height());
  const Region play = pixelsOf(*home, playColour);
  // A thumb-sized button: a few percent of the screen, in the lower middle.
  EXPECT_GT(play.count, static_cast<int>(w * h * 0.02f));
  EXPECT_NEAR(play.centre.x, w / 2.0f, w * 0.05f);
  EXPECT_GT(play.centre.y, h * 0.5f);
  // The sky at the top, between the home screen's widgets.
  EXPECT_TRUE(near(pixel(*home, home->width() / 2, 4), {0.33f * 255, 0.52f * 255, 0.84f * 255}, 40.0f));

  const auto playing = shoot("playing", 60, "frame 20 tap bPlay\n");
  ASSERT_NE(playing, nullptr);
  EXPECT_LT(pixelsOf(*playing, playColour).count, 50) << "the home menu is hidden";
  const Region back = pixelsOf(*playing, backColour);
  EXPECT_GT(back.count, 1000);
  EXPECT_LT(back.centre.x, w / 3.0f);
  EXPECT_LT(back.centre.y, h / 6.0f);
  // Below the horizon, in the middle of the view: the platform, not the sky or the fog.
  const glm::vec3 ground = pixel(*playing, playing->width() / 2, static_cast<int>(h * 0.75f));
  for (const glm::vec3 skyColour :
       {glm::vec3(0.33f, 0.52f, 0.84f), glm::vec3(0.99f, 0.79f, 0.62f), glm::vec3(0.96f, 0.8f, 0.68f)})
    EXPECT_FALSE(near(ground, skyColour * 255.0f, 25.0f)) << ground.x << " " << ground.y << " " << ground.z;
}

// Any phone shape renders at its size: the picture is as big as asked, and the UI report printed
// at the end says where the Play button is drawn, inside the safe area it was given.
TEST_F(ScreenshotTest, EveryShapeRendersAtItsSizeWithThePlayButtonWhereTheReportSays) {
  const glm::vec3 playColour = imageColour(content / "Templates/Menus/MenuHome.json", "bPlay");
  struct Shape {
    glm::ivec2 size;
    engine::Screen::Insets safeArea;
  };
  for (const Shape& shape :
       {Shape{{360, 840}, {}}, Shape{{768, 1024}, {}}, Shape{{390, 844}, {47, 0, 34, 0}}}) {
    SCOPED_TRACE(testing::Message() << shape.size.x << "x" << shape.size.y);
    options.windowSize = shape.size;
    options.safeArea = shape.safeArea;
    options.uiReport = true;
    out.str("");
    const auto home = shoot("home" + std::to_string(shape.size.x), 30);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->width(), shape.size.x);
    EXPECT_EQ(home->height(), shape.size.y);
    const std::string text = out.str();
    const std::size_t at = text.find("ui-report ");
    ASSERT_NE(at, std::string::npos) << text;
    const Json report = Json::parse(text.substr(at + 10, text.find('\n', at) - at - 10));
    EXPECT_EQ(report.at("faultCount"), 0) << report.dump();
    EXPECT_EQ(report.at("safeArea")[1], shape.safeArea.top);
    Json play;
    for (const Json& element : report.at("elements"))
      if (element.at("path") == "MenuHome/bPlay") play = element;
    ASSERT_FALSE(play.is_null()) << report.dump();
    const glm::vec2 centre{(play["rect"][0].get<float>() + play["rect"][2].get<float>()) / 2,
                           (play["rect"][1].get<float>() + play["rect"][3].get<float>()) / 2};
    const Region drawn = pixelsOf(*home, playColour);
    EXPECT_GT(drawn.count, 1000);
    EXPECT_NEAR(drawn.centre.x, centre.x, 4.0f);
    EXPECT_NEAR(drawn.centre.y, centre.y, 4.0f);
  }
}

}  // namespace
