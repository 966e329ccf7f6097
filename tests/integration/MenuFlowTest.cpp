/*
 * Drives a booted game through its menus by clicking buttons and stepping frames, then checks the
 * state, level, coins and map it ends up with. The fixtures build on MenuFlowTest, which reaches
 * the menus and waits for reloaded maps; MenuAdFlowTest adds advertisements that are ready on
 * request for the tests of repeated presses and late continuations. A test boots first, since the
 * menus are reached through the game, and notes the current map before an action that replaces it,
 * so that waitForMap can be given the old one. Advertisements come from a simulated network that
 * the tests finish or close themselves, which decides when a pending button action continues.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/services/AdOverlay.h"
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
    // Noted before the click, because the click itself may already take the map away.
    const engine::Ref<Quorvex::Map> previous = game->map();
    click(button);
    // The state has to change within the click. A failed ASSERT in a helper leaves just the
    // helper, so the calling test carries on after it.
    ASSERT_EQ(game->state(), target);
    // Arriving at Home is what brings a new map; for another target there is nothing to wait for.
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
  // Play is the first interstitial request of this run, so it shows nothing and the level starts
  // within the same click.
  EXPECT_FALSE(network().isShowing());
  EXPECT_TRUE(overlay().IsDisplayed());
  EXPECT_FALSE(home().IsDisplayed());
  EXPECT_TRUE(Quorvex::Plumory::QXManager::instance->HasGameStarted());
}

TEST_F(MenuFlowTest, OnceArmedAndDueAnInterstitialHoldsThePlayButtonUntilItCloses) {
  boot(1);
  // With every request filled, a missing advertisement cannot be the reason that Play goes through
  // at once.
  network().setFill(engine::AdFill::Always);
  click(home().bUpgrade.get());  // the first request of the run only arms the next ones
  game->menuUpgrade->Hide();
  // One second more than the configured interval brings the countdown to zero or below, which the
  // next assertion confirms before Play is pressed.
  run(Quorvex::Plumory::QXManager::instance->qxConfig.InterstitialInterval + 1.0f);
  ASSERT_LE(ads().DelayInterstitial(), 0.0f);
  click(home().bPlay.get());
  // The press has been taken but the state waits: Playing follows after watchAd has seen the
  // advertisement through.
  EXPECT_EQ(game->state(), States::Home);
  watchAd();
  EXPECT_EQ(game->state(), States::Playing);
}

TEST_F(MenuFlowTest, BackAndRetryReloadTheSameLevel) {
  boot(1);
  const std::string map = Quorvex::QXBehaviour::resourcesManager()->currentMap();
  click(home().bPlay.get());
  leaveFor(overlay().bBack.get(), States::Home);
  EXPECT_EQ(data().GetLevel(), 1);
  EXPECT_EQ(Quorvex::QXBehaviour::resourcesManager()->currentMap(), map);
  EXPECT_TRUE(home().IsDisplayed());

  click(home().bPlay.get());
  // Losing is forced through the state rather than played out, because this test is about the
  // buttons of the lose screen.
  game->setState(States::Lose);
  ASSERT_TRUE(lose().IsDisplayed());
  // A lost level must not offer the way forward, so the button is inactive and Retry leads back to
  // the same level.
  EXPECT_FALSE(lose().bNext->gameObject().activeSelf());
  leaveFor(lose().bRetry.get(), States::Home);
  EXPECT_EQ(data().GetLevel(), 1);
  EXPECT_EQ(Quorvex::QXBehaviour::resourcesManager()->currentMap(), map);
}

// A button pressed once more while the advertisement of its first press covers the screen:
// through the back gesture, a tap where it is, and a press that reaches the menu anyway. None of
// them may act under the advertisement, and when it closes the game is where one press leads.
enum class Press { Play, Back, Skip, Retry, LoseSkip };

// One row of the repeated-press test: the screen it starts on, the button that brings the
// advertisement, the button pressed while it covers the screen, how it ends, and the state and
// level expected afterwards. The two buttons may belong to different menus, as in Back followed by
// Play.
struct RaceCase {
  const char* name;
  States screen;
  Press first;
  Press second;
  bool watched;  // the advertisement played to its end, else closed as soon as it could be
  States after;
  int level;
};

// The menus with advertisements that show whenever they are asked for.
class MenuAdFlowTest : public MenuFlowTest {
 protected:
  // Looks the button up at each call, since the menus exist only after boot. The return after the
  // switch serves a value outside the enumeration.
  engine::Button* button(Press which) const {
    switch (which) {
      case Press::Play:
        return home().bPlay.get();
      case Press::Back:
        return overlay().bBack.get();
      case Press::Skip:
        return overlay().bSkip.get();
      case Press::Retry:
        return lose().bRetry.get();
      case Press::LoseSkip:
        return lose().bSkip.get();
    }
    return nullptr;
  }

  // From here on every interstitial request shows one: no countdown, the first request of the run
  // (which only arms the later ones) spent, one loaded; a rewarded advertisement is ready too.
  void advertisementsDue() {
    // Order matters: the countdown is switched off first, then the request with no continuation
    // uses up the one that merely arms, and after that the loop waits for an interstitial to load.
    // A button pressed later is therefore the first to show one.
    ads().delayInterstitialOverride = 0.0f;
    ads().ShowInterstitial(nullptr);
    readyRewarded();
    // Bounded, so that an advertisement that never loads ends in the failed assertion below
    // instead of an endless loop.
    for (int frames = 0; frames < 500 && !network().isReady(engine::AdFormat::Interstitial); ++frames)
      frame();
    ASSERT_TRUE(network().isReady(engine::AdFormat::Interstitial));
  }

  // Steps frames until the network starts or stops showing, for 50 frames at most, then runs one
  // more so that the game has had a frame in the new situation before the test goes on.
  void showUntil(bool shown) {
    for (int frames = 0; frames < 50 && network().isShowing() != shown; ++frames) frame();
    ASSERT_EQ(network().isShowing(), shown);
    frame();
  }

  // Taps `target` and plays through the interstitial it may bring.
  void pressThrough(engine::Button* target) {
    click(target);
    frame();
    // No advertisement came up, so the click has already done its work and there is nothing to
    // close.
    if (!network().isShowing()) return;
    network().closeNow();
    showUntil(false);
  }
};

void PrintTo(const RaceCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuRaceTest : public MenuAdFlowTest, public ::testing::WithParamInterface<RaceCase> {};

// The second press is made in three ways under the advertisement and has to change neither state
// nor map. Then the advertisement ends as the row says, and the result must be that of one press.
// The last part runs on to catch a second continuation that arrives late.
TEST_P(MenuRaceTest, APressRepeatedUnderItsAdvertisementDoesNothingAndTheGameGoesOnOnce) {
  const RaceCase& c = GetParam();
  boot(1);
  advertisementsDue();
  // The lose screen is entered from Playing, so a Lose row passes through both lines and a Home
  // row through neither.
  if (c.screen != States::Home) game->setState(States::Playing);
  if (c.screen == States::Lose) game->setState(States::Lose);
  // Serves twice: to show that the map is untouched under the advertisement, and to tell the
  // reloaded map from it later.
  const engine::Ref<Quorvex::Map> before = game->map();
  const std::string map = Quorvex::QXBehaviour::resourcesManager()->currentMap();

  click(button(c.first));
  showUntil(true);
  press("Escape");
  tap(button(c.second)->name());
  // Calls the handler directly, past whatever would stop a tap from reaching the covered button,
  // so the menu itself has to ignore the repeated press.
  button(c.second)->onClick.invoke();
  run(0.5f);
  EXPECT_EQ(game->state(), c.screen) << "nothing acted under the advertisement";
  EXPECT_EQ(game->map(), before.get());

  // The two skip buttons bring a rewarded advertisement, the others an interstitial, and the two
  // are closed early in different ways below.
  const bool rewarded = c.first == Press::Skip || c.first == Press::LoseSkip;
  if (c.watched) {
    network().watchToEnd();
  } else if (rewarded) {
    network().closeNow();
  } else {
    // An interstitial can be closed once its countdown is done, so frames pass until then and the
    // overlay's own close button is tapped.
    for (int frames = 0; frames < 500 && !ads().overlay()->IsCountdownDone(); ++frames) frame();
    ASSERT_TRUE(tap("AdClose")) << "closed as soon as the close is offered";
  }
  showUntil(false);
  EXPECT_EQ(game->state(), c.after);
  EXPECT_EQ(data().GetLevel(), c.level);
  // Home again: the level behind it plays (a new level first offers a bonus, behind which Play
  // waits, so it stays home).
  if (c.after == States::Home) {
    ASSERT_TRUE(waitForMap(before));
    // Play is pressed only if it can be seen. At level 1 that must lead to Playing, through
    // another interstitial if one shows; at level 2 the bonus hides it and the state stays Home.
    if (home().bPlay->gameObject().activeInHierarchy()) pressThrough(home().bPlay.get());
    EXPECT_EQ(game->state(), c.level == 1 ? States::Playing : States::Home);
  }
  // Taken after everything the row asked for, so a reload within the next two seconds shows up as
  // a different map.
  const engine::Ref<Quorvex::Map> played = game->map();
  ASSERT_NE(played, nullptr);
  run(2.0f);
  EXPECT_EQ(game->map(), played.get()) << "no late continuation took the level away";
  // The same map object could still have been emptied, so its contents are checked as well.
  EXPECT_GT(played->transform().childCount(), 0u);
  // Without a skip the level is unchanged, and the map's name must be the one from before the
  // press.
  if (c.level == 1) {
    EXPECT_EQ(Quorvex::QXBehaviour::resourcesManager()->currentMap(), map);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuRaceTest,
    ::testing::Values(
        RaceCase{"RetryTwiceClosedEarly", States::Lose, Press::Retry, Press::Retry, false, States::Home, 1},
        RaceCase{"RetryTwiceWatched", States::Lose, Press::Retry, Press::Retry, true, States::Home, 1},
        RaceCase{"PlayTwiceClosedEarly", States::Home, Press::Play, Press::Play, false, States::Playing, 1},
        RaceCase{"PlayTwiceWatched", States::Home, Press::Play, Press::Play, true, States::Playing, 1},
        RaceCase{"BackThenPlayClosedEarly", States::Playing, Press::Back, Press::Play, false, States::Home,
                 1},
        RaceCase{"BackThenPlayWatched", States::Playing, Press::Back, Press::Play, true, States::Home, 1},
        RaceCase{"SkipTwiceClosedEarly", States::Playing, Press::Skip, Press::Skip, false, States::Playing,
                 1},
        RaceCase{"SkipTwiceWatched", States::Playing, Press::Skip, Press::Skip, true, States::Home, 2},
        RaceCase{"LoseSkipTwiceClosedEarly", States::Lose, Press::LoseSkip, Press::LoseSkip, false,
                 States::Lose, 1},
        RaceCase{"LoseSkipTwiceWatched", States::Lose, Press::LoseSkip, Press::LoseSkip, true, States::Home,
                 2}),
    [](const ::testing::TestParamInfo<RaceCase>& test) { return test.param.name; });

// A continuation that arrives after the game moved on under its advertisement (here moved by
// the code that would do it, since no press can) is dropped: it would undo the newer state.
struct MovedOnCase {
  // One row of the late-continuation test: the button that brings the advertisement, what the game
  // does by itself meanwhile, and what must still hold once the advertisement has ended.
  const char* name;
  Press pressed;
  // Has to make the game load a new map, because the test waits for one right after calling it.
  std::function<void(Quorvex::Game&)> moveOn;
  std::function<void(Quorvex::Game&, const Quorvex::Map* newer)> expect;
};

void PrintTo(const MovedOnCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuMovedOnTest : public MenuAdFlowTest, public ::testing::WithParamInterface<MovedOnCase> {};

// Retry, Back and Skip each leave a continuation waiting for the end of the advertisement. The
// game is moved on before that end, and the newer map has to survive when the continuation finally
// runs.
TEST_P(MenuMovedOnTest, AContinuationArrivingAfterTheGameMovedOnIsDropped) {
  const MovedOnCase& c = GetParam();
  boot(1);
  advertisementsDue();
  game->setState(States::Playing);
  if (c.pressed == Press::Retry) game->setState(States::Lose);
  click(button(c.pressed));
  showUntil(true);
  // Two maps are told apart here: `before` is the one the button was pressed on, `newer` the one
  // loaded by moveOn, which the late continuation must not replace.
  const engine::Ref<Quorvex::Map> before = game->map();
  c.moveOn(*game);
  ASSERT_TRUE(waitForMap(before));
  const engine::Ref<Quorvex::Map> newer = game->map();
  // Watched to the end rather than closed, so that Skip too has earned its continuation and only
  // the newer state can be the reason nothing happens.
  network().watchToEnd();
  showUntil(false);
  run(0.5f);
  EXPECT_EQ(game->map(), newer.get()) << "the newer level is still there";
  c.expect(*game, newer.get());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuMovedOnTest,
    ::testing::Values(
        MovedOnCase{"RetryAfterTheGameWentHome", Press::Retry,
                    [](Quorvex::Game& g) { g.setState(States::Home); },
                    [](Quorvex::Game& g, const Quorvex::Map*) { EXPECT_EQ(g.state(), States::Home); }},
        MovedOnCase{"BackAfterANewerReload", Press::Back, [](Quorvex::Game& g) { g.Reset(); },
                    [](Quorvex::Game& g, const Quorvex::Map*) { EXPECT_EQ(g.state(), States::Playing); }},
        MovedOnCase{"SkipAfterTheGameWentHome", Press::Skip,
                    [](Quorvex::Game& g) { g.setState(States::Home); },
                    [](Quorvex::Game& g, const Quorvex::Map*) {
                      EXPECT_EQ(g.state(), States::Home);
                      // The run began at level 1 and the reward was earned, so a skip that was
                      // still carried out would show here as level 2.
                      EXPECT_EQ(Quorvex::QXBehaviour::dataManager()->GetLevel(), 1) << "no skip";
                    }}),
    [](const ::testing::TestParamInfo<MovedOnCase>& test) { return test.param.name; });

// Skip, from the in-game overlay or the lose screen, with the rewarded advertisement watched,
// closed early or not there at all.
struct SkipCase {
  // The rows cover both screens with each of the three outcomes, six in all.
  const char* name;
  bool fromLose;
  enum class Ad { Watched, ClosedEarly, None } ad;
};

class MenuSkipTest : public MenuFlowTest, public ::testing::WithParamInterface<SkipCase> {};

// Only a watched advertisement may advance the level, from 2 to 3, and lead Home with a new map.
// In the other two outcomes the state, level, map and visible menu must be what they were before
// the click.
TEST_P(MenuSkipTest, SkipAdvancesOnlyForAWatchedAdvertisement) {
  const SkipCase& c = GetParam();
  boot(2);
  // Emptied before the level starts; three seconds of play later there must still be no rewarded
  // advertisement.
  if (c.ad == SkipCase::Ad::None) emptyAdNetwork();
  game->setState(States::Playing);
  if (c.fromLose) game->setState(States::Lose);
  // Playing or Lose, depending on the row: the state that a skip without its reward has to leave
  // in place.
  const States before = game->state();
  if (c.ad == SkipCase::Ad::None) {
    run(3.0f);
    ASSERT_FALSE(ads().IsRewardBasedVideo());
  } else {
    readyRewarded();
  }
  const engine::Ref<Quorvex::Map> previous = game->map();
  click(c.fromLose ? lose().bSkip.get() : overlay().bSkip.get());
  // Without an advertisement there is nothing to watch, and the checks follow the click directly.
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
    EXPECT_EQ(game->map(), previous.get());
    // The two menus have different types, so one side is cast to their common base to give the
    // conditional expression a single type.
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
  // The level being played, not the one won. Winning adds one, so the chest is expected for 2 and
  // 5, which lead to levels 3 and 6, and not for 1 and 3, which lead to 2 and 4.
  int level;
  bool chest;
};

class MenuWinFlowTest : public MenuFlowTest, public ::testing::WithParamInterface<WinCase> {};

// Starts from 40 coins, gains 7 one at a time and expects 47 in the data and on the win screen.
// Next then leads Home, directly or by way of the chest, and the total must survive the reload.
TEST_P(MenuWinFlowTest, NextLeadsToTheChestWhenTheNewLevelIsAMultipleOfThreeElseHome) {
  const WinCase& c = GetParam();
  boot(c.level);
  data().SetCoins(40);
  game->setState(States::Playing);
  for (int coin = 0; coin < 7; ++coin) overlay().coinDisplay->GainCoins(1);
  game->setState(States::Win);
  frame();
  ASSERT_TRUE(win().IsDisplayed());
  // The level advances on entering Win, before Next is pressed.
  EXPECT_EQ(data().GetLevel(), c.level + 1);
  EXPECT_EQ(data().GetCoins(), 47);
  EXPECT_EQ(win().coinDisplay->tCoin->text, "47");

  const engine::Ref<Quorvex::Map> previous = game->map();
  click(win().bNext.get());
  // Stays 0 on the way without a chest, so the last check can use the same sum for both ways.
  int chestCoins = 0;
  if (c.chest) {
    // The chest is a menu shown over the Win state; the state changes to Home when its own Next is
    // clicked.
    EXPECT_EQ(game->state(), States::Win);
    EXPECT_TRUE(game->menuChest->IsDisplayed());
    EXPECT_FALSE(win().IsDisplayed());
    // The way out shows once the free scroll has unrolled and left.
    click(game->menuChest->scrolls.front().button.get());
    run(3.4f);
    // The prize is measured as the gain over 47 and checked against a range, since the test does
    // not fix its amount. With a prize of 20, the final total would have to be 67.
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

INSTANTIATE_TEST_SUITE_P(Cases, MenuWinFlowTest,
                         ::testing::Values(WinCase{1, false}, WinCase{2, true}, WinCase{3, false},
                                           WinCase{5, true}),
                         [](const ::testing::TestParamInfo<WinCase>& test) {
                           return "Level" + std::to_string(test.param.level);
                         });

// The tutorial finger of the in-game overlay, by the stored level of the map that starts.
struct FingerCase {
  // The stored level that the game boots with; it stays the same through the test, so the finger
  // is expected alike after both map starts.
  int level;
  bool shown;
};

class MenuFingerTest : public MenuFlowTest, public ::testing::WithParamInterface<FingerCase> {};

// Covers two map starts, the one at boot and the one on returning Home, because the overlay is
// refreshed at each and not when play begins.
TEST_P(MenuFingerTest, EachMapStartShowsTheFingerOnLevelTwoOnlyAndTheStoredCoins) {
  boot(GetParam().level);
  frame();
  EXPECT_EQ(overlay().fingerTuto->gameObject().activeSelf(), GetParam().shown);
  data().SetCoins(321);
  const engine::Ref<Quorvex::Map> previous = game->map();
  game->setState(States::Playing);
  // Changed after play has begun, so a display refreshed at the start of play would still show
  // 321; reading 654 later proves that the new map's start refreshed it.
  data().SetCoins(654);
  game->setState(States::Home);
  ASSERT_TRUE(waitForMap(previous));
  frame();
  EXPECT_EQ(overlay().coinDisplay->tCoin->text, "654") << "refreshed when the map started, before any play";
  EXPECT_EQ(overlay().fingerTuto->gameObject().activeSelf(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuFingerTest,
                         ::testing::Values(FingerCase{1, false}, FingerCase{2, true}, FingerCase{3, false}),
                         [](const ::testing::TestParamInfo<FingerCase>& test) {
                           return "Level" + std::to_string(test.param.level);
                         });

}  // namespace
