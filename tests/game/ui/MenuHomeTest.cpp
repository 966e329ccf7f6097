#include "game/ui/MenuHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/UpgradesManager.h"
#include "game/ui/BonusActivation.h"
#include "game/ui/BonusManager.h"
#include "game/ui/Bonuses.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::BonusManager;
using States = Quorvex::Game::States;

class MenuHomeTest : public QuorvexTest::SceneFixture {
 protected:
  Quorvex::MenuHome& home() const { return *game->menuHome; }
  Quorvex::Bonuses& bonuses() const { return *home().bonuses; }
  bool playShown() const { return home().bPlay->gameObject().activeInHierarchy(); }
  bool offerShown() const { return bonuses().gameObject().activeInHierarchy(); }
  bool noShown() const { return bonuses().bNo->gameObject().activeInHierarchy(); }
  std::vector<engine::Button*> shownOffers() const {
    std::vector<engine::Button*> shown;
    for (const engine::Ref<engine::Button>& b : bonuses().offerButtons()) {
      if (b->gameObject().activeInHierarchy()) shown.push_back(b.get());
    }
    return shown;
  }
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
  const int firstPrice = skills.front().element.prices[1];
  const int secondPrice = skills.front().element.prices[2];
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
    data().SetSkillLevel("FireBall", c.fireBallLevel);
    data().SetCoins(c.coins);
    home().Display();
    int expected = c.expected;
    if (expected < 0) {  // every skill at level 0 whose first price is within reach, plus FireBall
      expected = 1;
      for (const Quorvex::SkillsDictionary& skill : skills)
        expected += skill.name != "FireBall" && skill.element.prices[1] <= c.coins ? 1 : 0;
      ASSERT_GT(expected, 1);
    }
    EXPECT_EQ(home().tBubble->text, std::to_string(expected));
    EXPECT_EQ(home().iBubble->gameObject().activeSelf(), expected > 0);
  }
}

TEST_F(MenuHomeTest, TheFirstLevelShowsThePlayButtonAndNoOffer) {
  boot(1);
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
    run(1.4f);
    EXPECT_FALSE(noShown());
    run(0.2f);
    ASSERT_TRUE(noShown());
    click(bonuses().bNo.get());
    EXPECT_EQ(game->state(), States::Playing);
    EXPECT_TRUE(held().empty());
    const Quorvex::Map* previous = game->map();
    game->setState(States::Home);
    ASSERT_TRUE(waitForMap(previous));
  }
}

TEST_F(MenuHomeTest, ATakenBonusIsReplayedOnTheNextVisitWithoutAnOfferThenClearedForANewOffer) {
  boot(2);
  readyRewarded();
  ASSERT_TRUE(offerShown());
  ASSERT_TRUE(noShown());
  engine::Button* taken = shownOffers().at(0);
  const BonusManager::Bonus bonus = taken->gameObject().getComponent<Quorvex::BonusActivation>()->bonus;
  click(taken);
  watchAd();
  EXPECT_EQ(held(), std::vector<BonusManager::Bonus>{bonus});
  EXPECT_TRUE(playShown());
  EXPECT_FALSE(noShown());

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
  watchAd(false);
  EXPECT_TRUE(held().empty());
  EXPECT_FALSE(playShown());
  EXPECT_TRUE(noShown());
}

}  // namespace
