#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/MenuHome.h"
#include "tests/support/BootFixture.h"
#include "tests/support/SceneFixture.h"

// Two fingers at once on the real game: one drags the view to aim while the other taps the signs.
namespace {

std::size_t countOf(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

class TouchPlayTest : public QuorvexTest::SceneFixture {
 protected:
  void SetUp() override { engine::Trace::openMemory(); }
  void TearDown() override {
    SceneFixture::TearDown();
    engine::Trace::close();
  }

  // The centre of the sign button of that name, in window pixels.
  glm::vec2 sign(const char* name) {
    const std::optional<glm::vec2> at = uiSystem.screenCentreOf(world, name);
    EXPECT_TRUE(at.has_value()) << name << " is on screen";
    return at.value_or(glm::vec2(0.0f));
  }
};

// Map1, level 1: the drag finger goes down in the open view and moves right and up every frame;
// meanwhile the second finger taps A, B and C (A's press first). The view turns by exactly the drag's
// movement, the taps spell ABC and the fire ball is cast.
TEST_F(TouchPlayTest, OneFingerAimsWhileAnotherTapsTheSigns) {
  boot(1);
  click(game->menuHome->bPlay.get());
  ASSERT_EQ(game->state(), Quorvex::Game::States::Playing);
  Quorvex::Player* player = Quorvex::QXBehaviour::player();
  ASSERT_NE(player, nullptr);
  for (int frames = 0; frames < 100 && world.find("SignC") == nullptr; ++frames) frame();
  run(1.0f);  // the ninja has landed and can aim
  ASSERT_NE(player->Character(), nullptr);
  const engine::Transform& aim = player->Character()->transform();
  const glm::vec3 before = aim.localEulerAngles();

  constexpr engine::Input::FingerId kDrag = 0;
  constexpr engine::Input::FingerId kTaps = 1;
  const glm::vec2 step{6.0f, -2.0f};
  glm::vec2 at{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.4f};
  // The first sign's press comes first, in the frame the drag finger goes down: the drag is
  // still the view finger's.
  input.pointerDown(sign("SignA"), kTaps);
  input.pointerDown(at, kDrag);
  frame();
  input.pointerUp(sign("SignA"), kTaps);
  frame();
  int moves = 0;
  for (const char* name : {"SignB", "SignC"}) {
    const glm::vec2 target = sign(name);
    for (int i = 0; i < 4; ++i, ++moves) {
      at += step;
      input.pointerMove(at, kDrag);
      if (i == 0) input.pointerDown(target, kTaps);
      if (i == 1) input.pointerUp(target, kTaps);
      frame();
    }
  }
  input.pointerUp(at, kDrag);
  frame();

  EXPECT_EQ(player->skillName, "ABC") << "each tap reached its sign while the view turned";
  const glm::vec2 turn =
      step * static_cast<float>(moves) / Quorvex::QXBehaviour::ScreenScaleH() * Quorvex::Player::DRAG_SPEED;
  const glm::vec3 after = aim.localEulerAngles();
  EXPECT_NEAR(after.y - before.y, turn.x, 1e-3f) << "the yaw followed the drag finger alone";
  EXPECT_NEAR(std::remainder(after.x - before.x, 360.0f), turn.y, 1e-3f) << "and so did the pitch";
  run(0.6f);
  EXPECT_EQ(countOf(engine::Trace::lines(), R"("ev":"jutsu","skill":"FireBall")"), 1u);
}

using TouchScriptTest = QuorvexTest::BootFixture;

// The same through the application and a script: the first finger drags for two seconds while
// the second taps A, B and C; the aim ends turned and the fire ball flies.
TEST_F(TouchScriptTest, ASecondScriptedFingerTapsTheSignsWhileTheFirstDrags) {
  write(root / "touch.txt",
        "frame 20 tap bPlay\n"
        "frame 150 drag 600 1000 to 900 1000 in 2\n"
        "frame 170 finger 2 tap SignA\n"
        "frame 185 finger 2 tap SignB\n"
        "frame 200 finger 2 tap SignC\n");
  options.scriptFile = root / "touch.txt";
  options.frames = 330;
  options.traceFile = root / "touch.trace";
  ASSERT_EQ(run(), 0) << err.str();

  std::vector<std::string> trace;
  std::istringstream text(read(root / "touch.trace"));
  for (std::string line; std::getline(text, line);) trace.push_back(line);
  EXPECT_EQ(countOf(trace, R"("ev":"script_tap","name":"SignC")"), 1u);
  EXPECT_EQ(countOf(trace, R"("ev":"combo","word":"ABC","result":"hit")"), 1u);
  EXPECT_EQ(countOf(trace, R"("ev":"jutsu","skill":"FireBall")"), 1u);
  const auto turned = std::find_if(trace.begin(), trace.end(), [](const std::string& l) {
    return l.find(R"("ev":"view_turned")") != std::string::npos;
  });
  ASSERT_NE(turned, trace.end()) << "the drag ended as a turn of the view";
  // 300 pixels of the 1248 x 2688 headless screen at a tenth of a degree per reference pixel.
  const std::size_t yaw = turned->find(R"("yaw":)");
  ASSERT_NE(yaw, std::string::npos);
  EXPECT_NEAR(std::stod(turned->substr(yaw + 6)), 30.0, 1e-3);
}

}  // namespace
