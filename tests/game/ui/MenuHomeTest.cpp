/*
 * Checks the home screen in the booted game: the bubble that counts affordable upgrades, the play
 * button, and the offer of two bonuses in return for advertisements. At level 1 there is no offer
 * and play is shown; from the level 2 tests on, a visit draws two offer buttons and holds play
 * back until a bonus is taken. A taken bonus goes into the bonus manager, is still there on the
 * next visit, and is cleared on the one after, which makes a new offer. Where the draw matters, a
 * scripted random source replaces the world's own before Init() picks the buttons.
 */
#include "game/ui/MenuHome.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/UpgradesManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/BonusActivation.h"
#include "game/ui/BonusManager.h"
#include "game/ui/Bonuses.h"
#include "game/ui/MenuGame.h"
#include "game/world/Map.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/ScriptedRandom.h"

namespace {

using Quorvex::BonusManager;
using States = Quorvex::Game::States;

using QuorvexTest::ScriptedRandom;

class MenuHomeTest : public QuorvexTest::SceneFixture {
 protected:
  Quorvex::MenuHome& home() const { return *game->menuHome; }
  Quorvex::Bonuses& bonuses() const { return *home().bonuses; }
  // Visibility is judged through the hierarchy, so a button under a hidden panel counts as hidden
  // even if its own flag is on.
  bool playShown() const { return home().bPlay->gameObject().activeInHierarchy(); }
  bool offerShown() const { return bonuses().gameObject().activeInHierarchy(); }
  bool noShown() const { return bonuses().bNo->gameObject().activeInHierarchy(); }
  // Lists the buttons in the order of offerButtons(), which need not be the order of the slots
  // they were drawn for.
  std::vector<engine::Button*> shownOffers() const {
    std::vector<engine::Button*> shown;
    for (const engine::Ref<engine::Button>& b : bonuses().offerButtons()) {
      if (b->gameObject().activeInHierarchy()) shown.push_back(b.get());
    }
    return shown;
  }
  static BonusManager::Bonus bonusOf(const engine::Button* button) {
    const auto* info = button->gameObject().getComponent<Quorvex::BonusActivation>();
    return info != nullptr ? info->bonus : BonusManager::Bonus::None;
  }
  engine::Button* offerOf(BonusManager::Bonus bonus) const {
    for (const engine::Ref<engine::Button>& b : bonuses().offerButtons()) {
      if (bonusOf(b.get()) == bonus) return b.get();
    }
    ADD_FAILURE() << "no offer button for bonus " << static_cast<int>(bonus);
    return nullptr;
  }
  // The next home visit offers `first` in slot 0 and `second` in slot 1: the draws that pick
  // their buttons, by the buttons' chances.
  void offerNext(BonusManager::Bonus first, BonusManager::Bonus second) {
    // Call it after a map is loaded and before the Init() that makes the draw. Every button adds
    // its chance to the total, including those the map excludes.
    std::vector<int> chances;
    for (const engine::Ref<engine::Button>& b : bonuses().offerButtons()) {
      const auto* info = b->gameObject().getComponent<Quorvex::BonusActivation>();
      chances.push_back(info != nullptr ? info->chance : 0);
    }
    int total = 0;
    for (int chance : chances) total += chance;
    auto scripted = std::make_unique<ScriptedRandom>();
    const std::vector<int>& excluded = game->map()->excludedBonus;
    // An excluded bonus cannot be offered, so asking for one fails here instead of leading to a
    // puzzling draw.
    for (BonusManager::Bonus bonus : {first, second}) {
      ASSERT_EQ(std::count(excluded.begin(), excluded.end(), static_cast<int>(bonus)), 0)
          << "the map excludes it";
      int before = 0;
      for (std::size_t i = 0; i < chances.size(); ++i) {
        if (bonusOf(bonuses().offerButtons()[i].get()) == bonus) break;
        before += chances[i];
      }
      // The value lies one past the chances of the buttons before the wanted one, or is 0 for the
      // first button. With chances of 10, 20 and 30, say, the second button gets 11 and the third
      // 31, both out of 60.
      scripted->draws.push_back({before == 0 ? 0 : before + 1, total});
    }
    world.setRandom(std::move(scripted));
  }
  // Lists the active bonuses by enum value, not in the order they were taken.
  std::vector<BonusManager::Bonus> held() const {
    std::vector<BonusManager::Bonus> bonuses;
    for (int b = 1; b < static_cast<int>(BonusManager::Bonus::Count); ++b) {
      if (game->bonusManager->GetBonus(static_cast<BonusManager::Bonus>(b)))
        bonuses.push_back(static_cast<BonusManager::Bonus>(b));
    }
    return bonuses;
  }
};

TEST_F(MenuHomeTest, TheBubbleCountsTheSkillsWhoseNextLevelTheCoinsPayFor) {
  boot(1);
  const std::vector<Quorvex::SkillsDictionary>& skills = Quorvex::QXBehaviour::upgradesManager()->skillsDatas;
  ASSERT_EQ(skills.front().name, "FireBall");
  // prices[1] is what a skill at level 0 pays for its next level, and prices[2] what it pays at
  // level 1.
  const int firstPrice = skills.front().element.prices[1];
  const int secondPrice = skills.front().element.prices[2];
  // Makes FireBall the single cheapest skill, so that in the rows with firstPrice coins it alone
  // can be counted.
  for (const Quorvex::SkillsDictionary& skill : skills) {
    if (skill.name != "FireBall") {
      ASSERT_GT(skill.element.prices[1], firstPrice) << skill.name;
    }
  }
  struct Case {
    const char* what;
    int coins;
    int fireBallLevel;
    bool everySkillMaxed;
    // A negative value means the count depends on the price table and is worked out in the loop.
    int expected;
  };
  const Case cases[] = {
      {"fewer coins than any next price", firstPrice - 1, 0, false, 0},
      {"coins exactly the cheapest next price", firstPrice, 0, false, 1},
      {"the next price of a skill at level 1", secondPrice, 1, false, -1},
      {"a skill at its last level never counts", firstPrice, 2, false, 0},
      {"every skill at its last level", 1000000, 2, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Quorvex::SkillsDictionary& skill : skills)
      data().SetSkillLevel(skill.name, c.everySkillMaxed ? 2 : 0);
    // Set after the loop over all skills, so that FireBall's own level replaces the common one.
    data().SetSkillLevel("FireBall", c.fireBallLevel);
    data().SetCoins(c.coins);
    home().Display();
    int expected = c.expected;
    if (expected < 0) {  // every skill at level 0 whose first price is within reach, plus FireBall
      expected = 1;
      for (const Quorvex::SkillsDictionary& skill : skills)
        expected += skill.name != "FireBall" && skill.element.prices[1] <= c.coins ? 1 : 0;
      // Makes sure the row really counts other skills besides FireBall.
      ASSERT_GT(expected, 1);
    }
    // The text is written even for zero, while the bubble itself is then hidden.
    EXPECT_EQ(home().tBubble->text, std::to_string(expected));
    EXPECT_EQ(home().iBubble->gameObject().activeSelf(), expected > 0);
  }
}

TEST_F(MenuHomeTest, TheFirstLevelShowsThePlayButtonAndNoOffer) {
  boot(1);
  // The second round repeats the checks after another home visit: at level 1 a later visit makes
  // no offer either.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    EXPECT_TRUE(home().IsDisplayed());
    EXPECT_TRUE(playShown());
    EXPECT_FALSE(offerShown());
    EXPECT_TRUE(held().empty());
    visitHomeAgain();
  }
}

TEST_F(MenuHomeTest, AnOfferShowsTwoBonusesThenTheDeclineButtonWhichStartsTheLevel) {
  boot(2);
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(offerShown());
    const std::vector<engine::Button*> offered = shownOffers();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_FALSE(playShown());
    EXPECT_FALSE(noShown());
    // The decline button comes late: still hidden after 1.4 s, shown after 1.6 s.
    run(1.4f);
    EXPECT_FALSE(noShown());
    run(0.2f);
    ASSERT_TRUE(noShown());
    // Declining starts the level with no bonus, and since nothing was taken, the next visit makes
    // a fresh offer, which the loop checks three times.
    click(bonuses().bNo.get());
    EXPECT_EQ(game->state(), States::Playing);
    EXPECT_TRUE(held().empty());
    const engine::Ref<Quorvex::Map> previous = game->map();
    game->setState(States::Home);
    ASSERT_TRUE(waitForMap(previous));
  }
}

TEST_F(MenuHomeTest, ATakenBonusIsReplayedOnTheNextVisitWithoutAnOfferThenClearedForANewOffer) {
  boot(2);
  readyRewarded();
  ASSERT_TRUE(offerShown());
  // The decline button is already up here, so its absence after the advertisement comes from
  // taking the bonus.
  ASSERT_TRUE(noShown());
  engine::Button* taken = shownOffers().at(0);
  const BonusManager::Bonus bonus = taken->gameObject().getComponent<Quorvex::BonusActivation>()->bonus;
  click(taken);
  watchAd();
  EXPECT_EQ(held(), std::vector<BonusManager::Bonus>{bonus});
  EXPECT_TRUE(playShown());
  EXPECT_FALSE(noShown());

  // The first visit after taking the bonus keeps it and makes no offer; the second clears it and
  // offers again.
  visitHomeAgain();
  EXPECT_FALSE(offerShown());
  EXPECT_TRUE(playShown());
  EXPECT_EQ(held(), std::vector<BonusManager::Bonus>{bonus});

  visitHomeAgain();
  EXPECT_TRUE(offerShown());
  EXPECT_FALSE(playShown());
  EXPECT_TRUE(held().empty());
}

TEST_F(MenuHomeTest, AnOfferClosedBeforeItsEndGrantsNothing) {
  boot(2);
  readyRewarded();
  click(shownOffers().at(1));
  // Closed before its end, the advertisement grants nothing and the offer stays open, with the
  // decline button still there and play still hidden.
  watchAd(false);
  EXPECT_TRUE(held().empty());
  EXPECT_FALSE(playShown());
  EXPECT_TRUE(noShown());
}

TEST_F(MenuHomeTest, AMapNeverOffersTheBonusesItExcludes) {
  boot(5);
  const std::vector<int> excluded = game->map()->excludedBonus;
  ASSERT_FALSE(excluded.empty());
  std::set<int> offered;
  for (int visit = 0; visit < 300; ++visit) {
    // Draws a new offer on the same map, so the exclusion list stays the same for all 300 rounds.
    home().Init();
    for (const engine::Button* b : shownOffers()) offered.insert(static_cast<int>(bonusOf(b)));
    ASSERT_EQ(shownOffers().size(), 2u) << visit;
  }
  for (int bonus : excluded) EXPECT_EQ(offered.count(bonus), 0u) << bonus;
  // Beyond leaving out the excluded bonuses, the 600 picks must bring up each of the other buttons
  // at least once.
  EXPECT_EQ(offered.size(), bonuses().offerButtons().size() - excluded.size());
}

TEST_F(MenuHomeTest, ABonusTakenAfterTheDeclineButtonShowedHidesItAndFadesPlayInGreen) {
  boot(2);
  readyRewarded();
  run(2.0f);
  ASSERT_TRUE(noShown());
  // bonusIndexes holds, for each slot, the position of the drawn button in offerButtons(); slot 0
  // is used here.
  engine::Button* taken = bonuses().offerButtons()[static_cast<std::size_t>(bonuses().bonusIndexes[0])].get();
  click(taken);
  watchAd();
  EXPECT_FALSE(noShown());
  ASSERT_TRUE(playShown());
  const engine::Image* playImage = home().bPlay->gameObject().getComponent<engine::Image>();
  const engine::Text* playLabel = home().bPlay->gameObject().getComponentInChildren<engine::Text>();
  ASSERT_NE(playImage, nullptr);
  ASSERT_NE(playLabel, nullptr);
  // Play is active at once but still fading in, so its image and label are not yet opaque.
  EXPECT_LT(playImage->color.a, 1.0f);
  EXPECT_LT(playLabel->color.a, 1.0f);
  run(1.0f);
  EXPECT_FALSE(noShown()) << "the decline button's pending fade-in was cancelled";
  run(0.6f);
  // After 1.6 s the fade is over: the play image and the taken button are green, while the play
  // label is white.
  EXPECT_EQ(playImage->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(playLabel->color, glm::vec4(1.0f));
  EXPECT_EQ(taken->gameObject().getComponent<engine::Image>()->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_TRUE(taken->gameObject().transform().find("Active")->gameObject().activeSelf());
}

TEST_F(MenuHomeTest, BothOffersTakenApplyAtTheNextLevelStartAndOnceMore) {
  boot(2);
  readyRewarded();
  offerNext(BonusManager::Bonus::Gift, BonusManager::Bonus::IceBall);
  home().Init();
  for (BonusManager::Bonus bonus : {BonusManager::Bonus::Gift, BonusManager::Bonus::IceBall}) {
    click(offerOf(bonus));
    watchAd();
    // Each watched advertisement needs another one made ready before the next offer can be
    // pressed.
    readyRewarded();
  }
  // Gift was taken first, but held() goes by enum value, so IceBall comes first.
  EXPECT_EQ(held(),
            (std::vector<BonusManager::Bonus>{BonusManager::Bonus::IceBall, BonusManager::Bonus::Gift}));
  const Quorvex::MenuGame& overlay = *game->menuGame;
  // The bonuses apply to two level starts: the one after taking them and the one after the next
  // home visit. The second return home clears them and makes a new offer.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(playShown());
    game->setState(States::Playing);
    EXPECT_TRUE(overlay.bGift->gameObject().activeSelf());
    EXPECT_TRUE(overlay.bIceBall->gameObject().activeSelf());
    EXPECT_FALSE(overlay.bMeteor->gameObject().activeSelf());
    const engine::Ref<Quorvex::Map> previous = game->map();
    game->setState(States::Home);
    ASSERT_TRUE(waitForMap(previous));
  }
  EXPECT_TRUE(offerShown());
  EXPECT_TRUE(held().empty());
}

TEST_F(MenuHomeTest, AButtonOfferedAgainInTheOtherSlotGrantsOnlyItsOwnBonus) {
  boot(2);
  readyRewarded();
  offerNext(BonusManager::Bonus::Gift, BonusManager::Bonus::IceBall);
  home().Init();
  // Gift moves from slot 0 to slot 1, and Dog takes its old slot.
  offerNext(BonusManager::Bonus::Dog, BonusManager::Bonus::Gift);
  home().Init();
  ASSERT_EQ(bonuses().bonusIndexes[1], bonuses().bonusIndexes[0] + 2) << "Gift two buttons after Dog";
  ASSERT_EQ(shownOffers(), (std::vector<engine::Button*>{offerOf(BonusManager::Bonus::Dog),
                                                         offerOf(BonusManager::Bonus::Gift)}));
  click(offerOf(BonusManager::Bonus::Gift));
  watchAd();
  // Gift's earlier place in slot 0 leaves nothing behind: pressing it does not also grant Dog, the
  // bonus now in that slot.
  EXPECT_EQ(held(), std::vector<BonusManager::Bonus>{BonusManager::Bonus::Gift});
}

TEST_F(MenuHomeTest, TheOfferButtonsCannotBePressedWithoutARewardedAdvertisementReady) {
  boot(2);
  emptyAdNetwork();
  run(3.0f);
  ASSERT_FALSE(ads().IsRewardBasedVideo());
  const std::vector<engine::Button*> offered = shownOffers();
  ASSERT_EQ(offered.size(), 2u);
  for (engine::Button* b : offered) {
    EXPECT_FALSE(b->interactable());
    // A button that is not interactable refuses the press, and click() reports this by returning
    // false.
    EXPECT_FALSE(b->click());
  }
  readyRewarded();
  // The buttons follow the advertisement's availability from frame to frame, so the change shows
  // after one step, without a new offer.
  frame();
  for (engine::Button* b : offered) EXPECT_TRUE(b->interactable());
}

}  // namespace
