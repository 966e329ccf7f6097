/*
 * Drives the menus of the booted game by tapping their real buttons and checks which state,
 * screen, level, coins and map result. The tests share a fixture that reaches the screens through
 * game, and leaveFor covers the common case of a tap that ends a level. Going back to the home
 * state replaces the map, so tests remember the old map before the tap and wait for a different
 * one afterwards. Parameterised suites cover skipping with a rewarded advertisement, the way out
 * of the win screen and the tutorial finger.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/services/AdsManager.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuChest.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/SceneFixture.h"

namespace {

using States = Quorvex::Game::States;

class MenuFlowTest : public QuorvexTest::SceneFixture {
 protected:
  Quorvex::MenuHome& home() const { return *game->menuHome; }
  Quorvex::MenuGame& overlay() const { return *game->menuGame; }
  Quorvex::MenuLose& lose() const { return *game->menuLose; }
  Quorvex::MenuWin& win() const { return *game->menuWin; }
  // Taps a button that leaves its screen for `target`, then waits for the new level's map.
  void leaveFor(engine::Button* button, States target) {
    // Taken before the tap, because the wait below needs the old map to tell a newly loaded one
    // from it.
    const Quorvex::Map* previous = game->map();
    click(button);
    ASSERT_EQ(game->state(), target);
    // Only a return to the home state is expected to bring a new map, so other targets end here.
    if (target == States::Home) {
      ASSERT_TRUE(waitForMap(previous));
    }
  }
};

TEST_F(MenuFlowTest, PlayStartsTheLevelAtOnceWhileTheFirstInterstitialOnlyArms) {
  boot(1);
  ASSERT_TRUE(home().IsDisplayed());
  EXPECT_FALSE(game->menuLoading->IsDisplayed());
  click(home().bPlay.get());
  EXPECT_EQ(game->state(), States::Playing);
  // A tap on Play asks for an interstitial, but the first request of a run shows nothing, so the
  // game must start in the same tap.
  EXPECT_FALSE(network().isShowing());
  EXPECT_TRUE(overlay().IsDisplayed());
  EXPECT_FALSE(home().IsDisplayed());
  EXPECT_TRUE(Quorvex::Plumory::QXManager::instance->HasGameStarted());
}

TEST_F(MenuFlowTest, OnceArmedAndDueAnInterstitialHoldsThePlayButtonUntilItCloses) {
  boot(1);
  network().setFill(engine::AdFill::Always);
  click(home().bUpgrade.get());  // the first request of the run only arms the next ones
  game->menuUpgrade->Hide();
  // Runs one second past the configured interval so that the delay has surely expired. The
  // assertion after it makes a wrong interval fail there, and not as a puzzling state later.
  run(Quorvex::Plumory::QXManager::instance->qxConfig.InterstitialInterval + 1.0f);
  ASSERT_LE(ads().DelayInterstitial(), 0.0f);
  click(home().bPlay.get());
  // The tap has been taken but the level waits: the state changes only once the advertisement has
  // been watched.
  EXPECT_EQ(game->state(), States::Home);
  watchAd();
  EXPECT_EQ(game->state(), States::Playing);
}

TEST_F(MenuFlowTest, BackAndRetryReloadTheSameLevel) {
  boot(1);
  // The map's name is kept as well as the level, since the same level number alone would not prove
  // that the same map came back.
  const std::string map = Quorvex::QXBehaviour::resourcesManager()->currentMap();
  click(home().bPlay.get());
  leaveFor(overlay().bBack.get(), States::Home);
  EXPECT_EQ(data().GetLevel(), 1);
  EXPECT_EQ(Quorvex::QXBehaviour::resourcesManager()->currentMap(), map);
  EXPECT_TRUE(home().IsDisplayed());

  click(home().bPlay.get());
  game->setState(States::Lose);
  ASSERT_TRUE(lose().IsDisplayed());
  // A lost level offers no Next, only the ways that retry or skip it.
  EXPECT_FALSE(lose().bNext->gameObject().activeSelf());
  leaveFor(lose().bRetry.get(), States::Home);
  EXPECT_EQ(data().GetLevel(), 1);
  EXPECT_EQ(Quorvex::QXBehaviour::resourcesManager()->currentMap(), map);
}

TEST_F(MenuFlowTest, EscapeBacksOutAsTheScreensOwnBackControls) {
  boot(1);
  // Press and release each get a frame of their own, so every call counts as a new key press and
  // the key is not left held for the next one.
  const auto escape = [this] {
    input.keyDown("Escape");
    frame();
    input.keyUp("Escape");
    frame();
  };
  Quorvex::Plumory::SettingManager& settings = *Quorvex::Plumory::QXManager::instance->settingManager();
  settings.Show();
  // The open settings panel takes this Escape, so the home screen beneath it must stay as it is.
  escape();
  EXPECT_FALSE(settings.IsVisible());
  EXPECT_EQ(game->state(), States::Home) << "the home screen itself has no way back";

  click(home().bPlay.get());
  const Quorvex::Map* played = game->map();
  escape();
  EXPECT_EQ(game->state(), States::Home);
  ASSERT_TRUE(waitForMap(played));

  click(home().bPlay.get());
  game->setState(States::Lose);
  // Escape on the lose screen acts like its way back: the game goes home and the level does not
  // advance.
  escape();
  EXPECT_EQ(game->state(), States::Home);
  EXPECT_EQ(data().GetLevel(), 1);
}

// Skip, from the in-game overlay or the lose screen, with the rewarded advertisement watched,
// closed early or not there at all.
struct SkipCase {
  const char* name;
  bool fromLose;
  enum class Ad { Watched, ClosedEarly, None } ad;
};

class MenuSkipTest : public MenuFlowTest, public ::testing::WithParamInterface<SkipCase> {};

// Runs the same tap from either screen and compares two outcomes: a watched advertisement moves
// level 2 on to 3 with a new map, while anything else must leave state, level, map and screen
// untouched.
TEST_P(MenuSkipTest, SkipAdvancesOnlyForAWatchedAdvertisement) {
  const SkipCase& c = GetParam();
  boot(2);
  // Emptied before play starts, so that no rewarded advertisement can be ready by the time Skip is
  // tapped.
  if (c.ad == SkipCase::Ad::None) emptyAdNetwork();
  game->setState(States::Playing);
  if (c.fromLose) game->setState(States::Lose);
  const States before = game->state();
  if (c.ad == SkipCase::Ad::None) {
    // Three seconds give the game time to try loading one, so the check below shows that none
    // turns up late.
    run(3.0f);
    ASSERT_FALSE(ads().IsRewardBasedVideo());
  } else {
    readyRewarded();
  }
  const Quorvex::Map* previous = game->map();
  click(c.fromLose ? lose().bSkip.get() : overlay().bSkip.get());
  // The argument says whether the advertisement is seen to its end or closed early. With no
  // advertisement there is nothing to watch.
  if (c.ad != SkipCase::Ad::None) watchAd(c.ad == SkipCase::Ad::Watched);
  if (c.ad == SkipCase::Ad::Watched) {
    EXPECT_EQ(game->state(), States::Home);
    EXPECT_EQ(data().GetLevel(), 3);
    EXPECT_TRUE(waitForMap(previous));
    EXPECT_TRUE(home().IsDisplayed());
    EXPECT_FALSE(Quorvex::Plumory::QXManager::instance->HasGameStarted());
  } else {
    EXPECT_EQ(game->state(), before);
    EXPECT_EQ(data().GetLevel(), 2);
    // Comparing pointers shows that the map was not even reloaded, which an unchanged level number
    // would not reveal.
    EXPECT_EQ(game->map(), previous);
    // The two screens have different types, so one side is cast to their base AMenu to give the
    // conditional a common type.
    EXPECT_TRUE((c.fromLose ? static_cast<Quorvex::AMenu&>(lose()) : overlay()).IsDisplayed());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuSkipTest,
                         ::testing::Values(SkipCase{"InGameWatched", false, SkipCase::Ad::Watched},
                                           SkipCase{"InGameClosedEarly", false, SkipCase::Ad::ClosedEarly},
                                           SkipCase{"InGameNoAd", false, SkipCase::Ad::None},
                                           SkipCase{"LoseWatched", true, SkipCase::Ad::Watched},
                                           SkipCase{"LoseClosedEarly", true, SkipCase::Ad::ClosedEarly},
                                           SkipCase{"LoseNoAd", true, SkipCase::Ad::None}),
                         [](const ::testing::TestParamInfo<SkipCase>& test) { return test.param.name; });

// A won level, its coins, and where the win screen's Next leads.
struct WinCase {
  int level;
  bool chest;
};

class MenuWinFlowTest : public MenuFlowTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(MenuWinFlowTest, NextLeadsToTheChestWhenTheNewLevelIsAMultipleOfThreeElseHome) {
  const WinCase& c = GetParam();
  boot(c.level);
  data().SetCoins(40);
  game->setState(States::Playing);
  // Seven separate gains of one coin on top of the stored 40 make the 47 expected after the win.
  for (int coin = 0; coin < 7; ++coin) overlay().coinDisplay->GainCoins(1);
  game->setState(States::Win);
  frame();
  ASSERT_TRUE(win().IsDisplayed());
  EXPECT_EQ(data().GetLevel(), c.level + 1);
  EXPECT_EQ(data().GetCoins(), 47);
  EXPECT_EQ(win().coinDisplay->tCoin->text, "47");

  const Quorvex::Map* previous = game->map();
  click(win().bNext.get());
  int chestCoins = 0;
  if (c.chest) {
    // The chest opens while the game is still in the win state. Only its own Next button goes
    // home.
    EXPECT_EQ(game->state(), States::Win);
    EXPECT_TRUE(game->menuChest->IsDisplayed());
    EXPECT_FALSE(win().IsDisplayed());
    // The way out shows once the free scroll has unrolled and left.
    click(game->menuChest->scrolls.front().button.get());
    run(3.4f);
    // The reward varies, so it is measured here and checked against an inclusive range. The final
    // check then uses the measured amount to show that nothing more is added on the way home.
    chestCoins = data().GetCoins() - 47;
    EXPECT_GE(chestCoins, 15);
    EXPECT_LE(chestCoins, 24);
    click(game->menuChest->bNext.get());
  }
  EXPECT_EQ(game->state(), States::Home);
  EXPECT_TRUE(waitForMap(previous));
  EXPECT_TRUE(home().IsDisplayed());
  EXPECT_FALSE(game->menuChest->IsDisplayed());
  EXPECT_EQ(data().GetLevel(), c.level + 1);
  EXPECT_EQ(data().GetCoins(), 47 + chestCoins);
}

// What counts is the level reached, not the one played: winning 2 or 5 leads to 3 or 6 and so to
// the chest, while winning 3 leads to 4 and straight home.
INSTANTIATE_TEST_SUITE_P(Cases, MenuWinFlowTest,
                         ::testing::Values(WinCase{1, false}, WinCase{2, true}, WinCase{3, false},
                                           WinCase{5, true}),
                         [](const ::testing::TestParamInfo<WinCase>& test) {
                           // The level alone names the case, so each level may appear only once in
                           // the list above.
                           return "Level" + std::to_string(test.param.level);
                         });

// The tutorial finger of the in-game overlay, by the stored level of the map that starts.
struct FingerCase {
  int level;
  bool shown;
};

class MenuFingerTest : public MenuFlowTest, public ::testing::WithParamInterface<FingerCase> {};

TEST_P(MenuFingerTest, EachMapStartShowsTheFingerOnLevelTwoOnlyAndTheStoredCoins) {
  boot(GetParam().level);
  frame();
  EXPECT_EQ(overlay().fingerTuto->gameObject().activeSelf(), GetParam().shown);
  data().SetCoins(321);
  const Quorvex::Map* previous = game->map();
  game->setState(States::Playing);
  // Changed after play has begun, so the text can read 654 only if the overlay is refreshed when
  // the next map starts. A refresh at the start of play alone would leave it behind.
  data().SetCoins(654);
  game->setState(States::Home);
  ASSERT_TRUE(waitForMap(previous));
  frame();
  EXPECT_EQ(overlay().coinDisplay->tCoin->text, "654") << "refreshed when the map started, before any play";
  // Checked again after the reload because going home keeps the level, so the second map start
  // must decide the same as the first.
  EXPECT_EQ(overlay().fingerTuto->gameObject().activeSelf(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuFingerTest,
                         ::testing::Values(FingerCase{1, false}, FingerCase{2, true}, FingerCase{3, false}),
                         [](const ::testing::TestParamInfo<FingerCase>& test) {
                           return "Level" + std::to_string(test.param.level);
                         });

}  // namespace
