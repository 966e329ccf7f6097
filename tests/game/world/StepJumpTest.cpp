/*
 * Plays the first level in the real scene and checks that the jump to the second step and its
 * landing each sound once, at the right frame and pitch. The test clears the running step of
 * enemies, lets the jump play out, and compares sound lines with step lines from the in-memory
 * trace. It runs once for each skin in the list at the end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/SceneFixture.h"

namespace {

using States = Quorvex::Game::States;
using nlohmann::json;

// The skin the ninja plays and the pitch range of its jump cue.
struct SkinCase {
  // Selects the character and also names the test instance, so it may hold only letters, digits
  // and underscores.
  const char* label;
  float jumpPitchFrom;
  float jumpPitchTo;
};

// The first level of the game played in the real scene, its first step cleared so that the ninja
// jumps to the second, with every trace line kept.
class StepJumpTest : public QuorvexTest::SceneFixture, public ::testing::WithParamInterface<SkinCase> {
 protected:
  // The trace is opened before the test boots the scene, and uses the world's time as its clock,
  // so the "t" values compared below are game time.
  void SetUp() override {
    engine::Trace::openMemory();
    engine::Trace::setClock(&world.time());
  }
  // The scene is torn down while the trace is still open. The clock points into the world, so it
  // is detached before the world is destroyed.
  void TearDown() override {
    SceneFixture::TearDown();
    engine::Trace::setClock(nullptr);
    engine::Trace::close();
  }

  // The trace lines of `event`, parsed, in order.
  static std::vector<json> traced(std::string_view event) {
    std::vector<json> found;
    for (const std::string& line : engine::Trace::lines()) {
      // A line that is not valid JSON throws here and fails the test.
      json parsed = json::parse(line);
      if (parsed.value("ev", "") == event) found.push_back(std::move(parsed));
    }
    return found;
  }
  // The sounds of `name` that were played.
  static std::vector<json> played(std::string_view name) {
    std::vector<json> found;
    for (json& sound : traced("sound")) {
      if (sound.value("name", "") == name && sound.value("result", "") == "played") found.push_back(sound);
    }
    return found;
  }
};

TEST_P(StepJumpTest, TheJumpToTheNextStepAndItsLandingAreHeard) {
  const SkinCase& skin = GetParam();
  boot(1);
  Quorvex::Player& ninja = *Quorvex::QXBehaviour::player();
  data().SetCharacter(skin.label);
  ninja.InitCharacter();
  ASSERT_EQ(ninja.Character()->label, skin.label);
  game->setState(States::Playing);
  run(0.2f);
  Quorvex::Map& map = *game->map();
  for (Quorvex::Enemy* foe : map.runningStep()->GetEnemies()) world.destroy(foe->gameObject());
  run(0.1f);
  ASSERT_EQ(map.actualStep(), 1);
  // Read after the step has advanced, so this is the step being jumped to, and its own duration
  // sets the length of the flight.
  const Quorvex::Step& next = *map.runningStep();
  EXPECT_TRUE(played("Jumping").empty()) << "no jump before the step's delay";
  // Covers the wait before the jump, the flight, and 0.2 s to spare for the landing.
  run(1.5f + next.jumpDuration + 0.2f);

  const std::vector<json> jumps = traced("step_jump");
  const std::vector<json> landings = traced("step_landed");
  ASSERT_EQ(jumps.size(), 1u);
  ASSERT_EQ(landings.size(), 1u);
  const std::vector<json> jumpCues = played("Jumping");
  const std::vector<json> landingCues = played("Landing");
  ASSERT_EQ(jumpCues.size(), 1u);
  ASSERT_EQ(landingCues.size(), 1u);
  EXPECT_EQ(jumpCues[0]["frame"], jumps[0]["frame"]) << "heard as the ninja leaves";
  EXPECT_EQ(landingCues[0]["frame"], landings[0]["frame"]) << "heard as he lands";
  EXPECT_NEAR(landingCues[0]["t"].get<double>() - jumpCues[0]["t"].get<double>(), next.jumpDuration, kFrame);
  EXPECT_GE(jumpCues[0]["pitch"].get<float>(), skin.jumpPitchFrom);
  EXPECT_LE(jumpCues[0]["pitch"].get<float>(), skin.jumpPitchTo);
  EXPECT_GE(landingCues[0]["pitch"].get<float>(), 1.0f);
  EXPECT_LE(landingCues[0]["pitch"].get<float>(), 1.2f);
  EXPECT_EQ(jumpCues[0]["volume"], 1);
  EXPECT_EQ(landingCues[0]["volume"], 1);
}

// The two jump ranges do not overlap, so a cue played with the other skin's pitch would fail.
INSTANTIATE_TEST_SUITE_P(Skins, StepJumpTest,
                         ::testing::Values(SkinCase{"ninja", 1.0f, 1.2f}, SkinCase{"skin4", 1.5f, 1.7f}),
                         [](const ::testing::TestParamInfo<SkinCase>& test) { return test.param.label; });

}  // namespace
