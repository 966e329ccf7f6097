/*
 * Checks which screen, panel or advertisement takes the Escape key, and what reaches a level while
 * something covers it. One case replays a scripted run of the whole application and judges it by
 * the trace it leaves. The others boot a scene in process, then drive it by clicks, key presses
 * and frames and read the game's objects directly. Two tables pair functions that set a situation
 * up with functions that check it or undo it; these take the fixture as an argument and work on
 * the game it booted, so boot comes first. The last cases cover focus loss, and time and sound
 * under the pause panel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reachability.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundElement.h"
#include "game/services/SoundManager.h"
#include "game/ui/MenuChest.h"
#include "game/ui/MenuPause.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/BootFixture.h"
#include "tests/support/SceneFixture.h"

namespace {

using States = Quorvex::Game::States;

// getline drops the line ends: a text that ends in a newline gives no extra empty line at the end,
// and an empty text gives an empty vector.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Relies on the frame number standing right after the line's first colon. stoi stops at the first
// character that is no digit, so a first field of 2520 followed by a comma gives 2520; a line with
// no number there throws.
int frameOf(const std::string& line) {
  return std::stoi(line.substr(line.find(':') + 1));
}

// Counts lines, not occurrences: a line that holds the text twice counts once. The match is on the
// raw text, so the quotes in the search strings matter: "Map1" with its closing quote does not
// match Map10.
std::size_t countOf(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

using BackGestureReplayTest = QuorvexTest::BootFixture;

// Lost on level 1, Escape retries and an interstitial covers the lose screen; a second Escape
// under it, the advertisement closed by its button, Play: the level must be there to play.
TEST_F(BackGestureReplayTest, EscapeUnderTheInterstitialOfRetryLeavesTheLevelToPlayAgain) {
  // The level gets no input between frames 20 and 2000, which is how it comes to be lost. The
  // second Escape comes 30 frames after the first, while the advertisement is still up, since that
  // is closed only at frame 2400.
  write(root / "escape.txt",
        "frame 20 tap bPlay\n"
        "frame 2000 key Escape\n"
        "frame 2030 key Escape\n"
        "frame 2400 tap AdClose\n"
        "frame 2520 tap bPlay\n");
  options.scriptFile = root / "escape.txt";
  // Leaves 180 frames after the last tap at 2520 for the level to load and its walkers to start.
  options.frames = 2700;
  options.traceFile = root / "escape.trace";
  ASSERT_EQ(run(), 0) << err.str();

  // The trace is cut at app_quit, so that a map destroyed after it does not enter the count of
  // maps below. Without such a line find_if returns the end and nothing is erased.
  std::vector<std::string> trace = linesOf(read(root / "escape.trace"));
  trace.erase(
      std::find_if(trace.begin(), trace.end(),
                   [](const std::string& l) { return l.find(R"("ev":"app_quit")") != std::string::npos; }),
      trace.end());
  // An assertion, not an expectation: without a closed interstitial the second Escape was not
  // pressed under one, and the checks after this would prove nothing.
  ASSERT_EQ(countOf(trace, R"("ev":"ad_closed")"), 1u) << "the interstitial showed and was closed";
  EXPECT_EQ(countOf(trace, R"("ev":"ui_click","name":"bRetry")"), 1u) << "Retry ran once";
  // Loads less destructions, so two loads and one destruction leave 1. The counts are unsigned:
  // more destructions than loads would wrap to a huge number and fail as well.
  EXPECT_EQ(countOf(trace, R"("ev":"map_loaded")") - countOf(trace, R"("ev":"destroy","name":"Map1")"), 1u)
      << "one map is left in the world";
  // Both are overwritten at each match and so end as the frame of the last one. They stay 0 when
  // nothing matches, which fails the checks below.
  int lastPlay = 0;
  int lastWalk = 0;
  for (const std::string& line : trace) {
    if (line.find(R"("ev":"state","state":"Playing")") != std::string::npos) lastPlay = frameOf(line);
    if (line.find(R"("object":"Walker","state":"Walk")") != std::string::npos) lastWalk = frameOf(line);
  }
  // 2520 is the frame of the script's second Play, so the Playing state of the first one, soon
  // after frame 20, cannot satisfy this.
  EXPECT_GE(lastPlay, 2520);
  EXPECT_GT(lastWalk, lastPlay) << "the level's walkers set off after the second Play";
  EXPECT_THAT(out.str(), ::testing::HasSubstr("game: state Playing, level 1"));
}

// The back gesture on every screen and panel, as a phone's back: the topmost one takes it, closes
// itself or goes back one step; nothing beneath moves. The fixture's functions are open to the
// cases' set-up and checks.
class BackGestureTest : public QuorvexTest::SceneFixture {
 public:
  Quorvex::MenuHome& home() const { return *game->menuHome; }
  Quorvex::MenuPause& pause() const { return *game->menuPause; }
  // Goes through the QXManager singleton, so it can be called only once the scene is booted.
  Quorvex::Plumory::SettingManager& settings() const {
    return *Quorvex::Plumory::QXManager::instance->settingManager();
  }
  using SceneFixture::ads;
  using SceneFixture::click;
  using SceneFixture::data;
  using SceneFixture::frame;
  using SceneFixture::network;
  using SceneFixture::readyRewarded;
  using SceneFixture::run;
  using SceneFixture::tap;
};

// One row of the table: the test runs open, presses Escape once, then runs expect. A case that
// needs several gestures to get to its screen makes the earlier ones inside open.
struct BackCase {
  const char* name;
  int level;
  // Brings the game to the screen, then checks where the gesture left it.
  std::function<void(BackGestureTest&, Quorvex::Game&)> open;
  std::function<void(BackGestureTest&, Quorvex::Game&)> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BackCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const BackCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface is used rather than TestWithParam because the fixture already brings in
// testing::Test, which must be inherited only once.
class BackGestureScreenTest : public BackGestureTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackGestureScreenTest, TheTopmostScreenOrPanelTakesTheGesture) {
  const BackCase& c = GetParam();
  // The reachability mode is static and outlives the test. It is put back at the end, or the
  // offline case would leave later tests of the process offline. A failed ASSERT inside open or
  // expect returns only from that function, so the restoring line is still reached.
  const engine::Reachability::Mode reach = engine::Reachability::mode();
  boot(c.level);
  c.open(*this, *game);
  press("Escape");
  frame();
  c.expect(*this, *game);
  engine::Reachability::force(reach);
}

// Has the signature of BackCase::open, so the table can use it as it stands or call it as a first
// step. The half second lets the level get going before the caller acts.
void PlayLevel(BackGestureTest& fx, Quorvex::Game& g) {
  fx.click(g.menuHome->bPlay.get());
  fx.run(0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackGestureScreenTest,
    ::testing::Values(
        BackCase{"HomeDoesNothing", 1, [](BackGestureTest&, Quorvex::Game&) {},
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   EXPECT_EQ(g.state(), States::Home);
                   EXPECT_TRUE(fx.home().IsDisplayed());
                   EXPECT_FALSE(fx.pause().IsDisplayed());
                 }},
        BackCase{"SettingsClose", 1,
                 [](BackGestureTest& fx, Quorvex::Game&) { ASSERT_TRUE(fx.tap("bSetting")); },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   EXPECT_FALSE(fx.settings().IsVisible());
                   EXPECT_EQ(g.state(), States::Home);
                 }},
        BackCase{"UpgradeBackToHome", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   fx.click(g.menuHome->bUpgrade.get());
                   ASSERT_TRUE(g.menuUpgrade->IsDisplayed());
                 },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   EXPECT_FALSE(g.menuUpgrade->IsDisplayed());
                   EXPECT_TRUE(fx.home().IsDisplayed());
                 }},
        BackCase{"SkinsBackToHome", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   fx.click(g.menuHome->bSkins.get());
                   ASSERT_TRUE(g.menuSkins->IsDisplayed());
                 },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   EXPECT_FALSE(g.menuSkins->IsDisplayed());
                   EXPECT_TRUE(fx.home().IsDisplayed());
                 }},
        BackCase{"LevelPauses", 1, PlayLevel,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   // Pausing is not a state of its own: the game stays in Playing, and only the
                   // panel and a time scale of 0 tell that it is paused.
                   EXPECT_EQ(g.state(), States::Playing);
                   EXPECT_TRUE(fx.pause().IsDisplayed());
                   EXPECT_EQ(g.world()->time().timeScale(), 0.0f);
                 }},
        BackCase{"PauseResumes", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   PlayLevel(fx, g);
                   // Opens the pause panel without a key press, so that the Escape of the test is
                   // the gesture that must close it.
                   g.menuGame->OnBack();
                 },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   EXPECT_EQ(g.state(), States::Playing);
                   EXPECT_FALSE(fx.pause().IsDisplayed());
                   EXPECT_EQ(g.world()->time().timeScale(), 1.0f);
                 }},
        BackCase{"SettingsOverThePauseCloseFirst", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   PlayLevel(fx, g);
                   g.menuGame->OnBack();
                   ASSERT_TRUE(fx.tap("bSetting"));
                   ASSERT_TRUE(fx.settings().IsVisible());
                 },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   EXPECT_FALSE(fx.settings().IsVisible());
                   EXPECT_TRUE(fx.pause().IsDisplayed());
                   // Only the settings closed: had the gesture gone through to the pause panel as
                   // well, time would be running at 1 again.
                   EXPECT_EQ(g.world()->time().timeScale(), 0.0f);
                 }},
        BackCase{"LoseRetries", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   PlayLevel(fx, g);
                   g.setState(States::Lose);
                 },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   // Retry and the next level both end on the home screen; the level number tells
                   // them apart. It stays 1 here and becomes 2 after a win.
                   EXPECT_EQ(g.state(), States::Home);
                   EXPECT_EQ(fx.data().GetLevel(), 1);
                 }},
        BackCase{"WinGoesOn", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   PlayLevel(fx, g);
                   g.setState(States::Win);
                   fx.run(0.5f);
                 },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   EXPECT_EQ(g.state(), States::Home);
                   EXPECT_EQ(fx.data().GetLevel(), 2);
                 }},
        BackCase{"ChestWaitsForItsWayOut", 2,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   g.setState(States::Playing);
                   g.setState(States::Win);
                   fx.run(0.5f);
                   // Next leads to the chest while the state remains Win, so the check needs both
                   // the panel and the state to show that the gesture changed nothing.
                   fx.click(g.menuWin->bNext.get());
                   ASSERT_TRUE(g.menuChest->IsDisplayed());
                 },
                 [](BackGestureTest&, Quorvex::Game& g) {
                   EXPECT_TRUE(g.menuChest->IsDisplayed());
                   EXPECT_EQ(g.state(), States::Win);
                 }},
        // The home screen checks the network under the upgrade screen too; the notice, with no way
        // out, takes the gesture from the screen under it.
        BackCase{"OfflineNoticeHasNoWayOut", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   fx.click(g.menuHome->bUpgrade.get());
                   // Forced only once the upgrade screen is open, so that the notice appears on
                   // top of it. The run that follows gives the network check time to notice.
                   engine::Reachability::force(engine::Reachability::Mode::Offline);
                   fx.run(0.2f);
                   ASSERT_TRUE(Quorvex::Plumory::QXManager::instance->noInternetManager()->IsVisible());
                 },
                 [](BackGestureTest&, Quorvex::Game& g) {
                   EXPECT_TRUE(Quorvex::Plumory::QXManager::instance->noInternetManager()->IsVisible());
                   EXPECT_TRUE(g.menuUpgrade->IsDisplayed()) << "the screen under the notice stays";
                   EXPECT_EQ(g.state(), States::Home);
                 }},
        BackCase{"AdvertisementBeforeItsCloseIgnoresIt", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   PlayLevel(fx, g);
                   fx.readyRewarded();
                   fx.click(g.menuGame->bSkip.get());
                   fx.run(0.2f);
                   ASSERT_TRUE(fx.network().isShowing());
                 },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   EXPECT_TRUE(fx.network().isShowing());
                   EXPECT_FALSE(fx.pause().IsDisplayed());
                   // The level is neither skipped nor paused: the gesture is swallowed by the
                   // advertisement and not handed to the level below.
                   EXPECT_EQ(g.state(), States::Playing);
                 }},
        BackCase{"AdvertisementClosesOnceItOffersItsClose", 1,
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   fx.ads().delayInterstitialOverride = 0.0f;  // before the network starts its countdown
                   fx.network().setFill(engine::AdFill::Always);
                   PlayLevel(fx, g);  // the run's first request only arms the later ones
                   // The frame limits on this loop and the next keep an advertisement that never
                   // becomes ready from hanging the test; the assertion after them fails instead.
                   for (int frames = 0; frames < 200 && !fx.network().isReady(engine::AdFormat::Interstitial);
                        ++frames)
                     fx.frame();
                   fx.click(g.menuGame->bBack.get());
                   // The gesture closes the advertisement only when its countdown is over, so open
                   // waits for that and leaves the closing to the test's Escape.
                   for (int frames = 0; frames < 500 && !fx.ads().overlay()->IsCountdownDone(); ++frames)
                     fx.frame();
                   ASSERT_TRUE(fx.network().isShowing()) << "the network leaves closing to the player";
                 },
                 [](BackGestureTest& fx, Quorvex::Game& g) {
                   fx.run(0.2f);
                   EXPECT_FALSE(fx.network().isShowing());
                   EXPECT_EQ(g.state(), States::Home) << "Back went on once its interstitial closed";
                 }}),
    [](const ::testing::TestParamInfo<BackCase>& test) { return test.param.name; });

// What covers a level while it is played, and how it goes away again.
struct CoverCase {
  const char* name;
  // Must leave the state at Playing, since the test checks that state while the level is covered.
  std::function<void(BackGestureTest&, Quorvex::Game&)> cover;
  // Must leave the level playable at once: the test sends signs straight afterwards.
  std::function<void(BackGestureTest&, Quorvex::Game&)> uncover;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
  *os << c.name;
}

class BackGestureCoverTest : public BackGestureTest, public ::testing::WithParamInterface<CoverCase> {};

// Sends the same kinds of input twice. Under the cover they must have no effect; after it is gone
// they must work, which proves that the first half failed to reach the level because of the cover
// and not because the input was wrong.
TEST_P(BackGestureCoverTest, NoKeyOrTapReachesTheLevelUnderneath) {
  boot(1);
  PlayLevel(*this, *game);
  const CoverCase& c = GetParam();
  c.cover(*this, *game);
  const Quorvex::Player& ninja = *Quorvex::QXBehaviour::player();
  press("A");
  // The results of these taps are not checked, only what they do to the level. Back would leave
  // Playing and Skip would change the level number, hence the state and level checks below.
  tap("SignB");
  tap("bBack");
  tap("bSkip");
  press("O");
  run(0.5f);
  EXPECT_EQ(ninja.skillName, "") << "no sign reached the level";
  EXPECT_EQ(game->state(), States::Playing);
  EXPECT_EQ(data().GetLevel(), 1);

  c.uncover(*this, *game);
  ASSERT_EQ(game->state(), States::Playing);
  press("A");
  EXPECT_EQ(ninja.skillName, "A") << "uncovered, the keys reach the signs again";
  ASSERT_TRUE(tap("SignB"));
  // Signs are appended to the word: A from the key, then B from the tapped button.
  EXPECT_EQ(ninja.skillName, "AB");
}

INSTANTIATE_TEST_SUITE_P(Cases, BackGestureCoverTest,
                         ::testing::Values(CoverCase{"Advertisement",
                                                     [](BackGestureTest& fx, Quorvex::Game& g) {
                                                       fx.readyRewarded();
                                                       fx.click(g.menuGame->bSkip.get());
                                                       fx.frame();
                                                       ASSERT_TRUE(fx.network().isShowing());
                                                     },
                                                     [](BackGestureTest& fx, Quorvex::Game&) {
                                                       // Ends the advertisement without waiting for its
                                                       // countdown; the short run lets the game deal with
                                                       // the closing before signs are sent.
                                                       fx.network().closeNow();
                                                       fx.run(0.1f);
                                                     }},
                                           CoverCase{"PausePanel",
                                                     [](BackGestureTest& fx, Quorvex::Game& g) {
                                                       g.menuGame->OnBack();
                                                       ASSERT_TRUE(fx.pause().IsDisplayed());
                                                     },
                                                     [](BackGestureTest& fx, Quorvex::Game&) {
                                                       ASSERT_TRUE(fx.tap("bResume"));
                                                     }}),
                         [](const ::testing::TestParamInfo<CoverCase>& test) { return test.param.name; });

// The player leaving the window (another window, a phone's home screen) pauses a level; on the
// other screens nothing changes.
TEST_F(BackGestureTest, LosingTheWindowsFocusPausesALevelOnly) {
  boot(1);
  input.focusLost();
  frame();
  EXPECT_FALSE(pause().IsDisplayed());
  EXPECT_TRUE(home().IsDisplayed());

  PlayLevel(*this, *game);
  input.focusLost();
  frame();
  EXPECT_TRUE(pause().IsDisplayed());
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  // Unlike Escape, which resumes from the pause panel, a second loss of focus must not toggle it.
  input.focusLost();
  frame();
  EXPECT_TRUE(pause().IsDisplayed()) << "already paused, it stays so";
  ASSERT_TRUE(tap("bResume"));
  EXPECT_EQ(world.time().timeScale(), 1.0f);
}

// The pause panel of a real level: the walkers stand still and a sound that was playing waits.
class PausePanelTest : public BackGestureTest {
 protected:
  // Positions in the order the map lists the step's enemies. Vectors are compared exactly, so a
  // move of any size, or an enemy gone, makes two of them differ.
  std::vector<glm::vec3> walkers() const {
    std::vector<glm::vec3> at;
    for (const Quorvex::Enemy* enemy : game->map()->GetAllEnemiesOnStep())
      at.push_back(enemy->transform().position());
    return at;
  }
  const engine::AudioSource& quake() const {
    return *Quorvex::Plumory::QXManager::instance->soundManager()->GetElement("EarthQuake")->audioSource;
  }

  // Built on the fixture's world, which as part of the base class is constructed before this
  // member and destroyed after it.
  engine::AudioSystem audio{world};
};

TEST_F(PausePanelTest, TimeStopsAndSoundsWaitUntilResumed) {
  boot(1);
  click(home().bPlay.get());
  run(1.0f);
  const std::vector<glm::vec3> before = walkers();
  // With no walkers the vectors compared below would both be empty, and "nobody moves" would hold
  // for nothing.
  ASSERT_FALSE(before.empty());
  Quorvex::Plumory::QXManager::instance->soundManager()->PlayEffect("EarthQuake");  // 1.4 s long
  frame();
  press("Escape");
  ASSERT_TRUE(pause().IsDisplayed());
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  const std::vector<glm::vec3> paused = walkers();
  // More than twice the clip's 1.4 s, so a sound that ran on through the pause would be over by
  // the next check.
  run(3.0f);
  EXPECT_EQ(walkers(), paused) << "nobody moves while paused";
  EXPECT_TRUE(quake().isPlaying()) << "held, not played on to its end";

  press("Escape");
  EXPECT_FALSE(pause().IsDisplayed());
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_TRUE(quake().isPlaying());
  // Longer than the whole clip, so however little of it was played before the pause, it has ended
  // by now.
  run(1.5f);
  EXPECT_FALSE(quake().isPlaying()) << "it played the rest of its clip";
  EXPECT_NE(walkers(), paused) << "the walkers go on";
  EXPECT_EQ(game->state(), States::Playing);
}

TEST_F(PausePanelTest, HomeLeavesTheLevelAsTheBackButtonDoes) {
  boot(1);
  click(home().bPlay.get());
  run(0.5f);
  // Kept so that waitForMap can tell the level's old map from the one loaded in its place.
  const engine::Ref<Quorvex::Map> played = game->map();
  press("Escape");
  ASSERT_TRUE(tap("bHome"));
  EXPECT_EQ(game->state(), States::Home);
  ASSERT_TRUE(waitForMap(played));
  EXPECT_FALSE(pause().IsDisplayed());
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  // Leaving is not winning: the level stays 1 and its own map is loaded again.
  EXPECT_EQ(data().GetLevel(), 1);
  EXPECT_EQ(Quorvex::QXBehaviour::resourcesManager()->currentMap(), "Map1");
}

}  // namespace
