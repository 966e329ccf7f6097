/*
 * Drives the win screen through a booted game with clicks, simulated advertisements and stepped
 * frames, then reads back the widgets, the saved data and the game state. The reward tests store a
 * progress, ready an advertisement, click the reward button and watch. They then run 1.6 seconds,
 * long enough for the bar to stop moving and the buttons to settle. Other tests call the unlock
 * step directly, or leave the screen for home, with or without an interstitial on the way.
 */
#include "game/ui/MenuWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/services/AdsManager.h"
#include "game/services/QXManager.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/SceneFixture.h"

namespace {

using States = Quorvex::Game::States;

// The win screen of a won first level with its character-progress panel shown.
class MenuWinTest : public QuorvexTest::SceneFixture {
 protected:
  // Win is entered from Playing, and winning level 1 moves the saved level to 2, which the first
  // test checks. The progress panel is switched on by hand, whatever the screen chose to show.
  void SetUp() override {
    boot(1);
    game->setState(States::Playing);
    game->setState(States::Win);
    frame();
    win().menuSkinWin->setActive(true);
    frame();
  }
  Quorvex::MenuWin& win() const { return *game->menuWin; }
  const std::vector<Quorvex::Character*>& characters() const {
    return Quorvex::QXBehaviour::resourcesManager()->characters();
  }
  // Adding accumulates, so the reset comes first: with 0.5 already stored, setProgress(0.2f) must
  // give 0.2 and not 0.7.
  void setProgress(float progress) {
    data().ResetCharacterUnlock();
    data().AddCharacterUnlock(progress);
  }
  std::string noThanksLabel() const {
    return win().bNoThanks->gameObject().getComponentInChildren<engine::Text>(true)->text;
  }
  // Looks at the parents too: an active button under a hidden panel counts as not shown.
  bool shown(const engine::Ref<engine::Button>& button) const {
    return button->gameObject().activeInHierarchy();
  }
};

TEST_F(MenuWinTest, TheScreenShowsItsClassicPanelAndTheCoinsOfTheLevel) {
  EXPECT_TRUE(win().menuClassicWin->activeSelf());
  EXPECT_FALSE(win().bBonusCoin->gameObject().activeSelf());
  EXPECT_EQ(data().GetLevel(), 2);
}

TEST_F(MenuWinTest, ARewardWithTheThirdCharacterFirstLockedFillsTheBarUnlocksAndSelectsIt) {
  ASSERT_GE(characters().size(), 3u);
  // Leaves index 2 as the first locked character, whose share is 0.3. The stored 0.8 then becomes
  // 1.1, enough to unlock it.
  data().UnlockCharacter(characters()[1]->label);
  const std::string third = characters()[2]->label;
  setProgress(0.8f);
  readyRewarded();
  click(win().bReward.get());
  watchAd();
  EXPECT_TRUE(win().alreadyRewarded());
  EXPECT_FALSE(shown(win().bReward));
  EXPECT_FALSE(shown(win().bNoThanks));
  // The stored value may pass 1 right after the advertisement; only the bar, checked below, stops
  // at 1.
  EXPECT_NEAR(data().GetCharacterUnlock(), 1.1f, 1e-5f);
  run(1.6f);
  EXPECT_FLOAT_EQ(win().iFill->fillAmount, 1.0f);
  EXPECT_TRUE(data().IsUnlockCharacter(third));
  EXPECT_EQ(data().GetCharacter(), third);
  EXPECT_EQ(win().tFill->text, "100%");
  EXPECT_TRUE(shown(win().bNoThanks));
  EXPECT_FALSE(shown(win().bReward));
  EXPECT_EQ(noThanksLabel(), "Next");
}

TEST_F(MenuWinTest, ARewardWithEveryCharacterUnlockedAddsTheSmallestShare) {
  // With nothing left to unlock the share is the lowest one, 0.05, so 0.2 becomes 0.25 and the
  // text reads "25%".
  for (const Quorvex::Character* c : characters()) data().UnlockCharacter(c->label);
  setProgress(0.2f);
  readyRewarded();
  click(win().bReward.get());
  watchAd();
  run(1.6f);
  EXPECT_EQ(win().tFill->text, "25%");
  EXPECT_EQ(noThanksLabel(), "Next");
  EXPECT_TRUE(shown(win().bNoThanks));
  EXPECT_FALSE(shown(win().bReward));
}

TEST_F(MenuWinTest, ProgressBelowFullWithoutARewardOffersTheRewardAgain) {
  setProgress(0.0f);
  const std::string second = characters()[1]->label;
  // Called directly, so no reward counts as taken, and that is why the reward button is offered
  // again at the end.
  win().UnlockCharacter(0.4f);
  // The bar starts from the old progress and moves over time: after 0.7 seconds it is strictly
  // between 0 and 0.4.
  EXPECT_FLOAT_EQ(win().iFill->fillAmount, 0.0f);
  run(0.7f);
  EXPECT_GT(win().iFill->fillAmount, 0.0f);
  EXPECT_LT(win().iFill->fillAmount, 0.4f);
  run(0.9f);
  EXPECT_EQ(win().tFill->text, "40%");
  EXPECT_TRUE(shown(win().bReward));
  EXPECT_TRUE(shown(win().bNoThanks));
  EXPECT_EQ(noThanksLabel(), "No thanks");
  EXPECT_FALSE(data().IsUnlockCharacter(second));
}

TEST_F(MenuWinTest, ARewardNotWatchedToItsEndChangesNothing) {
  setProgress(0.5f);
  readyRewarded();
  click(win().bReward.get());
  watchAd(false);
  // Waits as long as a real fill takes, so that one started by mistake would show in the checks.
  run(1.6f);
  EXPECT_FALSE(win().alreadyRewarded());
  EXPECT_NEAR(data().GetCharacterUnlock(), 0.5f, 1e-6f);
  EXPECT_TRUE(shown(win().bReward));
}

TEST_F(MenuWinTest, ThePercentageTruncatesTheFill) {
  struct Case {
    float fill;
    const char* text;
  };
  // 0.999 gives 99.9, shown as "99%"; rounding would announce 100% before the bar is full.
  for (const Case c : {Case{0.0f, "0%"}, Case{0.4f, "40%"}, Case{0.999f, "99%"}, Case{1.0f, "100%"}}) {
    win().iFill->fillAmount = c.fill;
    frame();
    EXPECT_EQ(win().tFill->text, c.text) << c.fill;
  }
}

TEST_F(MenuWinTest, TheShareOfARewardFallsWithTheIndexOfTheFirstLockedCharacter) {
  struct Case {
    int index;
    float share;
  };
  for (const Case c :
       {Case{1, 0.4f}, Case{2, 0.3f}, Case{3, 0.2f}, Case{4, 0.1f}, Case{5, 0.05f}, Case{9, 0.05f}})
    EXPECT_NEAR(Quorvex::MenuWin::RewardShare(c.index), c.share, 1e-6f) << c.index;
}

TEST_F(MenuWinTest, NoThanksLeavesForHomeWithoutTheChestAndResetsTheLabel) {
  for (const Quorvex::Character* c : characters()) data().UnlockCharacter(c->label);
  data().SetLevel(3);  // a multiple of the chest rate: this way never opens the chest
  setProgress(1.0f);
  // Brings the label to "Next" first; otherwise "No thanks" after the click would prove no reset.
  win().UnlockCharacter(0.1f);
  run(1.6f);
  ASSERT_EQ(noThanksLabel(), "Next");
  // Kept so that the wait at the end can tell the new map from this one.
  const engine::Ref<Quorvex::Map> previous = game->map();
  click(win().bNoThanks.get());
  EXPECT_EQ(game->state(), States::Home);
  EXPECT_FALSE(game->menuChest->IsDisplayed());
  EXPECT_EQ(noThanksLabel(), "No thanks");
  EXPECT_TRUE(waitForMap(previous));
}

TEST_F(MenuWinTest, NextPopsAsTheNextScreenComesOnceItsAdvertisementHasClosed) {
  engine::Trace::openMemory();
  // Counts only pops that were really played: a line must hold all three parts, so a sound event
  // with another result adds nothing.
  const auto pops = [] {
    int count = 0;
    for (const std::string& line : engine::Trace::lines()) {
      count += line.find("\"ev\":\"sound\"") != std::string::npos &&
               line.find("\"name\":\"Pop\"") != std::string::npos &&
               line.find("\"result\":\"played\"") != std::string::npos;
    }
    return count;
  };
  network().setFill(engine::AdFill::Always);
  ads().ShowInterstitial([] {});  // the first request of the run only arms the next ones
  run(Quorvex::Plumory::QXManager::instance->qxConfig.InterstitialInterval + 1.0f);
  ASSERT_LE(ads().DelayInterstitial(), 0.0f);
  click(win().bNext.get());
  // The wait is bounded, so an advertisement that never comes fails the next check instead of
  // hanging the test.
  for (int frames = 0; frames < 50 && !network().isShowing(); ++frames) frame();
  ASSERT_TRUE(network().isShowing());
  EXPECT_EQ(pops(), 0) << "nothing under the advertisement";
  watchAd();
  EXPECT_EQ(game->state(), States::Home);
  EXPECT_EQ(pops(), 1);
  engine::Trace::close();
}

}  // namespace
