/*
 * Swaps the screen between upright and landscape while the booted scene runs, and checks game
 * time, input and the pause panel on each side of the swap. Both tests measure world time over a
 * stretch of frames to tell a held game from a running one. They differ in what turning back
 * restores: a level stays paused until Resume is tapped, while the home screen runs again at once.
 */
#include "game/ui/TurnPhoneNotice.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/player/Player.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuPause.h"
#include "tests/support/SceneFixture.h"

// Turning the phone to landscape on the real scene: a notice over everything asks to turn it
// back, nothing under it moves or takes a tap, and portrait brings the game back.
namespace {

using States = Quorvex::Game::States;

class TurnPhoneNoticeTest : public QuorvexTest::SceneFixture {
 protected:
  void TearDown() override {
    SceneFixture::TearDown();
    // The size is static and outlives this test's world, so the default goes back for whatever
    // test runs next.
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  const Quorvex::TurnPhoneNotice& notice() const {
    const engine::GameObject* object = world.find("MenuTurnPhone");
    EXPECT_NE(object, nullptr);
    return *object->getComponent<Quorvex::TurnPhoneNotice>();
  }
  // Upright is 1170 x 2532 and landscape 2532 x 1170; the frame lets the scene meet the new size
  // before the caller checks anything.
  void turn(bool landscape) {
    const int w = 390 * 3;
    const int h = 844 * 3;
    engine::Screen::setSize(landscape ? h : w, landscape ? w : h);
    frame();
  }
  // Game seconds that pass during `seconds` of frames.
  double gameTimeOver(float seconds) {
    const double before = world.time().time();
    run(seconds);
    return world.time().time() - before;
  }
};

TEST_F(TurnPhoneNoticeTest, InALevelItPausesAndTheLevelWaitsForResume) {
  boot(1);
  turn(false);
  click(game->menuHome->bPlay.get());
  run(1.0f);
  ASSERT_EQ(game->state(), States::Playing);
  EXPECT_FALSE(notice().IsShown());
  // Ten frames of 1/50 s make about 0.2 s; the bound of 0.1 only has to tell running from held.
  EXPECT_GT(gameTimeOver(0.2f), 0.1);

  turn(true);
  EXPECT_TRUE(notice().IsShown());
  EXPECT_TRUE(game->menuPause->IsDisplayed()) << "the level is paused under the notice";
  EXPECT_DOUBLE_EQ(gameTimeOver(1.0f), 0.0);
  const Quorvex::Player& ninja = *Quorvex::QXBehaviour::player();
  // The results of tap are ignored: true says the object is on screen, not that it took the press,
  // so the checks below look at the state.
  press("A");
  tap("SignB");
  tap("bResume");
  press("Escape");
  EXPECT_EQ(ninja.skillName, "") << "no key or tap reaches the level";
  EXPECT_TRUE(game->menuPause->IsDisplayed()) << "nor the pause panel under the notice";
  EXPECT_TRUE(engine::Canvas::covered(world, game->menuPause->gameObject()));

  turn(false);
  EXPECT_FALSE(notice().IsShown());
  ASSERT_TRUE(game->menuPause->IsDisplayed()) << "upright, the level waits for Resume";
  EXPECT_DOUBLE_EQ(gameTimeOver(0.5f), 0.0);
  ASSERT_TRUE(tap("bResume"));
  EXPECT_FALSE(game->menuPause->IsDisplayed());
  EXPECT_GT(gameTimeOver(0.2f), 0.1);
  EXPECT_EQ(game->state(), States::Playing);
}

TEST_F(TurnPhoneNoticeTest, OnTheHomeScreenItHoldsTimeUntilThePhoneIsUpright) {
  boot(1);
  turn(true);
  EXPECT_TRUE(notice().IsShown());
  EXPECT_DOUBLE_EQ(gameTimeOver(0.5f), 0.0);
  tap("bPlay");
  EXPECT_EQ(game->state(), States::Home) << "the notice takes the tap";

  turn(false);
  EXPECT_FALSE(notice().IsShown());
  EXPECT_FALSE(game->menuPause->IsDisplayed());
  EXPECT_GT(gameTimeOver(0.2f), 0.1);
  ASSERT_TRUE(tap("bPlay"));
  EXPECT_EQ(game->state(), States::Playing);
}

}  // namespace
