/*
 * Checks the upgrade screen: its list of skills with levels to buy, its list of combos with
 * sliding strips, and the switch between these two tabs. Tests boot at a chosen level, set coins
 * or skill levels, open the screen from the home menu and compare widgets with the skill data and
 * the saved data. A freshly built screen starts on the combos tab, so tests that buy a level go to
 * the upgrade tab first. Prices are taken from the skill data, with coins set exactly at a price
 * or one below it.
 */
#include "game/ui/MenuUpgrade.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/services/AdsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/QXManager.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuHome.h"
#include "game/ui/UISkillLevel.h"
#include "game/ui/UISkillUpgrade.h"
#include "game/ui/UiJustsu.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::MenuUpgrade;
using Quorvex::UiJustsu;
using Quorvex::UISkillLevel;
using Quorvex::UISkillUpgrade;

// Reads the object's own flag and ignores its parents, so cells can be checked while their tab is
// hidden, as the level-zero test does. A null widget counts as not shown.
bool Shown(const engine::Component* widget) {
  return widget != nullptr && widget->gameObject().activeSelf();
}

// The same rule for a bare game object, which has no owner to go through.
bool Shown(const engine::GameObject* object) {
  return object != nullptr && object->activeSelf();
}

class MenuUpgradeTest : public QuorvexTest::SceneFixture {
 protected:
  MenuUpgrade& menu() const { return *game->menuUpgrade; }
  const std::vector<Quorvex::SkillsDictionary>& skills() const {
    return Quorvex::QXBehaviour::upgradesManager()->skillsDatas;
  }
  // The level is the one being bought: price(0, 1) is what the first skill costs to go from level
  // 0 to level 1.
  int price(int skill, int level) const { return skills()[skill].element.prices[level]; }

  void open() {
    click(game->menuHome->bUpgrade.get());
    frame();
    ASSERT_TRUE(menu().IsDisplayed());
  }
  // Opens the screen on its upgrade tab (a freshly built screen shows the combos tab).
  void openUpgradeTab() {
    open();
    // The button toggles between the tabs, so it is pressed only when the combos tab (1) is
    // showing; pressing it on tab 0 would lead away from the upgrades.
    if (menu().currentTab != 0) click(menu().bSwitch.get());
    ASSERT_EQ(menu().currentTab, 0);
  }
  void close() {
    click(menu().bBack.get());
    frame();
    ASSERT_FALSE(menu().IsDisplayed());
  }
  // The upgrade row of the first skill (FireBall).
  UISkillUpgrade& firstRow() const { return *menu().upgradeRows().at(0); }
  UISkillLevel& cell(int c) const { return *firstRow().levels().at(c); }
  std::string localized(const char* key) const {
    return Quorvex::Plumory::QXManager::instance->i18nManager()->GetString(key);
  }
  // The rows count their setups cumulatively, so a caller takes the total before and after an
  // action and uses the difference.
  int setupsOfAllRows() const {
    int total = 0;
    for (const UISkillUpgrade* row : menu().upgradeRows()) total += row->setupCount();
    return total;
  }
};

// A player level and the number of rows that both lists must hold at that level.
struct RowsCase {
  int level;
  std::size_t rows;
};

class MenuUpgradeRowsTest : public MenuUpgradeTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(MenuUpgradeRowsTest, ListsTheFirstSixSkillsUpToLevelSixAndEverySkillAbove) {
  const RowsCase c = GetParam();
  boot(c.level);
  open();
  const std::vector<UISkillUpgrade*> rows = menu().upgradeRows();
  const std::vector<UiJustsu*> combos = menu().comboRows();
  ASSERT_EQ(rows.size(), c.rows);
  ASSERT_EQ(combos.size(), c.rows);
  // haveFill must be set exactly when the full list was built, one row per entry of COMBOS.
  EXPECT_EQ(menu().haveFill, c.rows == Quorvex::Player::COMBOS.size());
  for (std::size_t i = 0; i < c.rows; ++i) {
    EXPECT_EQ(rows[i]->skill(), skills()[i].name);
    EXPECT_EQ(combos[i]->jutsuName, skills()[i].name);
    // COMBOS and the skill data are matched by index, so reordering one without the other gives a
    // skill the signs of another.
    EXPECT_EQ(combos[i]->gameObject().name(), Quorvex::Player::COMBOS[i].signs);
    // Every second row is striped, starting with the second. An upgrade row switches its image
    // component, a combo row the whole background object.
    EXPECT_EQ(rows[i]->iBg->enabled(), i % 2 == 1) << i;
    EXPECT_EQ(Shown(combos[i]->bg.get()), i % 2 == 1) << i;
  }
  // The short list may use only the signs A, B and C; find_first_not_of returns npos when a name
  // holds no other character.
  if (c.rows == MenuUpgrade::FIRST_ROWS) {
    for (const UiJustsu* combo : combos)
      EXPECT_EQ(combo->gameObject().name().find_first_not_of("ABC"), std::string::npos)
          << combo->gameObject().name();
  }
}

// Levels 6 and 7 sit on either side of the limit: 6 still gives the short list of 6 rows, 7 the
// full 23.
INSTANTIATE_TEST_SUITE_P(Levels, MenuUpgradeRowsTest,
                         ::testing::Values(RowsCase{5, 6}, RowsCase{6, 6}, RowsCase{7, 23}),
                         [](const ::testing::TestParamInfo<RowsCase>& param) {
                           return "Level" + std::to_string(param.param.level);
                         });

TEST_F(MenuUpgradeTest, TheFirstDisplayAboveLevelSixRebuildsInFullOnceAndNoDisplayAfter) {
  boot(5);
  open();
  ASSERT_EQ(menu().upgradeRows().size(), 6u);
  close();
  // Raised while the screen is closed, so it is the next display that has to notice the new level.
  data().SetLevel(7);
  open();
  const std::vector<UISkillUpgrade*> full = menu().upgradeRows();
  ASSERT_EQ(full.size(), skills().size());
  ASSERT_EQ(menu().comboRows().size(), 23u);
  EXPECT_EQ(menu().currentTab, 1) << "a freshly built screen shows the combos tab";
  close();
  open();
  // Compares the row pointers, so rows that were destroyed and made anew are meant to show up even
  // when their number is the same.
  EXPECT_EQ(menu().upgradeRows(), full) << "the full lists are never rebuilt";
}

TEST_F(MenuUpgradeTest, ASkillAtLevelZeroOwnsCellZeroAndSellsCellOneOnly) {
  boot(1);
  data().SetSkillLevel("FireBall", 0);
  // One coin short of level 1, which is what brings out the reward mark on the next cell.
  data().SetCoins(price(0, 1) - 1);
  open();
  ASSERT_EQ(firstRow().skill(), "FireBall");
  ASSERT_EQ(firstRow().levels().size(), 3u);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE("cell " + std::to_string(c));
    // iLock marks a level that is already owned, not one still closed: at level 0 only cell 0
    // carries it.
    EXPECT_EQ(Shown(cell(c).iLock.get()), c == 0);
    EXPECT_EQ(Shown(cell(c).bBuy.get()), c == 1);
    EXPECT_EQ(Shown(cell(c).iBuy.get()), c == 1);
    EXPECT_EQ(Shown(cell(c).iReward.get()), c == 1);
    // The pulse must run on the next cell alone; a tween left on another cell would animate a
    // hidden mark.
    EXPECT_EQ(tweens.isTweening(cell(c).iReward->transform()), c == 1);
    // Each cell shows the price of its own level, including the one already owned.
    EXPECT_EQ(cell(c).tPrice->text, std::to_string(price(0, c)));
    EXPECT_EQ(cell(c).iSkill->sprite.name, skills()[0].element.sprites[c]);
  }
  run(0.25f);
  EXPECT_GT(cell(1).iReward->transform().localScale().x, 1.0f) << "the mark of the next level pulses";
}

TEST_F(MenuUpgradeTest, BuyingWithExactCoinsStoresTheLevelAndMovesTheBuyButton) {
  boot(1);
  // Exactly the price counts as affordable: the reward mark stays hidden and the price is fully
  // opaque.
  data().SetCoins(price(0, 1));
  openUpgradeTab();
  EXPECT_FALSE(Shown(cell(1).iReward.get()));
  EXPECT_FLOAT_EQ(cell(1).tPrice->color.a, 1.0f);
  click(cell(1).bBuy.get());
  frame();
  EXPECT_EQ(data().GetCoins(), 0);
  EXPECT_EQ(data().GetSkillLevel("FireBall"), 1);
  EXPECT_EQ(firstRow().Level(), 1);
  EXPECT_EQ(menu().coinDisplay->tCoin->text, "0");
  EXPECT_TRUE(Shown(cell(1).iLock.get()));
  EXPECT_FALSE(Shown(cell(1).bBuy.get()));
  // The offer moves on by one cell. With no coins left, level 2 shows the reward mark and a faded
  // price at once.
  EXPECT_TRUE(Shown(cell(2).bBuy.get()));
  EXPECT_TRUE(Shown(cell(2).iReward.get())) << "0 coins do not pay for level 2";
  EXPECT_FLOAT_EQ(cell(2).tPrice->color.a, UISkillUpgrade::SHORT_ALPHA);
}

// One outcome of pressing buy while short of coins. The name becomes the test's suffix, and toEnd
// matters only when an advertisement is ready.
struct AdCase {
  const char* name;
  bool ready;
  bool toEnd;
  int expectedLevel;
};

class MenuUpgradeAdTest : public MenuUpgradeTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(MenuUpgradeAdTest, ShortOfCoinsOnlyACompletedRewardedAdGrantsTheLevel) {
  const AdCase c = GetParam();
  boot(1);
  if (!c.ready) emptyAdNetwork();
  // One coin too few, so the buy button has to go through the advertisement instead of the purse.
  const int coins = price(0, 1) - 1;
  data().SetCoins(coins);
  openUpgradeTab();
  EXPECT_TRUE(Shown(cell(1).iReward.get()));
  EXPECT_FLOAT_EQ(cell(1).tPrice->color.a, UISkillUpgrade::SHORT_ALPHA);
  if (c.ready) {
    readyRewarded();
    click(cell(1).bBuy.get());
    watchAd(c.toEnd);
  } else {
    ASSERT_FALSE(ads().IsRewardBasedVideo());
    click(cell(1).bBuy.get());
    // Leaves time for a late effect, so the checks below would catch a level granted without an
    // advertisement.
    run(0.5f);
  }
  EXPECT_EQ(data().GetSkillLevel("FireBall"), c.expectedLevel);
  // The coins stay as they were in all three cases: a watched advertisement replaces the price and
  // does not top it up.
  EXPECT_EQ(data().GetCoins(), coins);
  // Both checks follow the expected level: at 1 the cell is owned and the offer stands on cell 2,
  // at 0 neither has changed.
  EXPECT_EQ(Shown(cell(1).iLock.get()), c.expectedLevel == 1);
  EXPECT_EQ(Shown(cell(2).bBuy.get()), c.expectedLevel == 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, MenuUpgradeAdTest,
                         ::testing::Values(AdCase{"WatchedToTheEnd", true, true, 1},
                                           AdCase{"ClosedEarly", true, false, 0},
                                           AdCase{"NoneReady", false, false, 0}),
                         [](const ::testing::TestParamInfo<AdCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(MenuUpgradeTest, EveryRefreshSetsEachRowUpOnceHoweverOftenTheScreenWasOpened) {
  boot(1);
  auto measure = [this](int openings) {
    const std::size_t rows = menu().upgradeRows().size();
    // One subscription per row, however many openings came before. Rows that subscribed again on
    // each opening would raise this number and be set up several times per refresh.
    EXPECT_EQ(menu().coinDisplay->onCoinSpend.subscriberCount(), rows) << openings << " openings";
    const int before = setupsOfAllRows();
    // The time is only printed, never asserted, so a slow machine cannot fail the test.
    const auto start = std::chrono::steady_clock::now();
    menu().coinDisplay->DisplayCoins();
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const int setups = setupsOfAllRows() - before;
    EXPECT_EQ(setups, static_cast<int>(rows)) << openings << " openings";
    std::printf("after %d openings: %d setups for %zu rows per refresh, refresh %lld us\n", openings, setups,
                rows, static_cast<long long>(micros));
  };
  open();
  measure(1);
  close();
  // The loop adds 49 openings to the first one, and the open() after it makes 51.
  for (int i = 2; i <= 50; ++i) {
    open();
    close();
  }
  open();
  measure(51);
}

TEST_F(MenuUpgradeTest, ALevelTwoComboSlidesItsSkillStripTwoStepsAndKeepsOnlyItsPicture) {
  boot(1);
  data().SetSkillLevel("FireBall", 2);
  open();
  UiJustsu& row = *menu().comboRows().at(0);
  ASSERT_EQ(row.jutsuName, "FireBall");
  // The start positions below are read straight after this call, before any time passes, and the
  // delays are counted from here.
  menu().OpenTab(1);
  const float width = UiJustsu::ScreenWidth();
  // Halved as an integer: a width of 1081 gives 540, not 540.5.
  const float half = static_cast<float>(static_cast<int>(width) / 2);
  // Each level moves the strip by width / 2.9. For a width of 1080, level 2 ends at 540 - 2 x
  // 372.4, about -204.8.
  const float end = 0.5f * width - 2.0f * width / 2.9f;
  engine::RectTransform& skillsStrip = *row.contentSkills;
  engine::RectTransform& handsStrip = *row.contentHands;
  EXPECT_FLOAT_EQ(skillsStrip.anchoredPosition.x, half);
  EXPECT_FLOAT_EQ(handsStrip.anchoredPosition.x, 1.2f * width);
  run(0.48f);
  EXPECT_FLOAT_EQ(skillsStrip.anchoredPosition.x, half) << "the slide waits 0.5 s";
  // Brings the total to 1.15 s: the 0.5 s wait plus half of the 1.3 s slide. The strip must have
  // left its start without having reached its end.
  run(0.5f + 0.65f - 0.48f);
  EXPECT_LT(skillsStrip.anchoredPosition.x, half);
  EXPECT_GT(skillsStrip.anchoredPosition.x, end + 1.0f) << "halfway through its 1.3 s";
  // The total is now 1.85 s, just past the end of the slide at 1.8 s.
  run(0.7f);
  EXPECT_NEAR(skillsStrip.anchoredPosition.x, end, 0.01f);
  EXPECT_NEAR(handsStrip.anchoredPosition.x, half, 0.01f);
  EXPECT_EQ(row.currentLevel(), 2);
  for (int i = 0; i < 3; ++i) {
    // The picture's index equals the skill level, so only index 2 stays opaque and the others are
    // fully transparent.
    EXPECT_FLOAT_EQ(row.iSkills[i]->color.a, i == 2 ? 1.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(row.skillIcons[i]->color.a, i == 2 ? 1.0f : 0.0f) << i;
  }
}

TEST_F(MenuUpgradeTest, SwitchingTabsKeepsTheScrollPositionAndFlipsTheLabel) {
  boot(1);
  open();
  ASSERT_EQ(menu().currentTab, 1);
  // The label names the tab that the button leads to, not the one showing.
  EXPECT_EQ(menu().tTab->text, localized("Upgrade"));
  EXPECT_EQ(menu().scroll->content.get(), menu().contentCombo.get());
  // Moved directly, without a drag. The switch has to hand this position over to the other tab's
  // content.
  menu().contentCombo->anchoredPosition.y = -420.0f;
  click(menu().bSwitch.get());
  EXPECT_EQ(menu().currentTab, 0);
  EXPECT_EQ(menu().tTab->text, localized("Combos"));
  EXPECT_EQ(menu().scroll->content.get(), menu().content.get());
  EXPECT_FLOAT_EQ(menu().content->anchoredPosition.y, -420.0f);
  EXPECT_TRUE(Shown(menu().content.get()) && Shown(menu().level.get()) && Shown(menu().rightArrow.get()));
  EXPECT_FALSE(Shown(menu().contentCombo.get()) || Shown(menu().title.get()) ||
               Shown(menu().leftArrow.get()));
  // A value different from the first, so the way back must copy it again; the old -420 would not
  // pass.
  menu().content->anchoredPosition.y = -840.0f;
  click(menu().bSwitch.get());
  EXPECT_EQ(menu().currentTab, 1);
  EXPECT_EQ(menu().tTab->text, localized("Upgrade"));
  EXPECT_FLOAT_EQ(menu().contentCombo->anchoredPosition.y, -840.0f);
  EXPECT_TRUE(Shown(menu().contentCombo.get()) && Shown(menu().title.get()) && Shown(menu().leftArrow.get()));
}

TEST_F(MenuUpgradeTest, ClosingRefreshesTheHomeUpgradeBubble) {
  boot(1);
  data().SetCoins(price(0, 1));
  // Called by hand because the coins were set directly in the data.
  game->menuHome->UpdateUpgradeBubble();
  ASSERT_EQ(game->menuHome->tBubble->text, "1");
  openUpgradeTab();
  click(cell(1).bBuy.get());
  EXPECT_EQ(game->menuHome->tBubble->text, "1") << "the bubble waits for the screen to close";
  close();
  // The purchase spent all the coins, so nothing is affordable any more: the bubble reads 0 and is
  // hidden.
  EXPECT_EQ(game->menuHome->tBubble->text, "0");
  EXPECT_FALSE(Shown(game->menuHome->iBubble.get()));
}

}  // namespace
