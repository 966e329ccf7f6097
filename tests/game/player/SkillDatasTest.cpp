/*
 * Checks how skill values are looked up by level, using data built in memory instead of the game's
 * file. A level is used directly as the index into parallel arrays, and a level without an entry
 * gives an empty optional. The explosion and upgrade questions are tested on top of that, with the
 * levels and coin amounts on either side of each limit.
 */
#include "game/player/SkillDatas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using Quorvex::SkillDatas;

// Apart from the explosion names, the values within an array all differ, so a reader that is off
// by one level gives a wrong result.
SkillDatas threeLevels() {
  SkillDatas d;
  d.colliderSize = {0.5f, 0.65f, 0.8f};
  d.colliderHeight = {1.0f, 1.25f, 1.5f};
  d.shootingSpeed = {16.0f, 18.0f, 20.0f};
  d.lifeDuration = {2.0f, 2.25f, 2.5f};
  d.animationSpeed = {1.0f, 1.1f, 1.2f};
  d.fxPrefab = {"FireBall0", "FireBall1", "FireBall2"};
  d.explosionPrefab = {"", "", "FireBallExplosion2"};
  d.prices = {0, 100, 250};
  d.sprites = {"Icons/FireBall0", "Icons/FireBall1", "Icons/FireBall2"};
  return d;
}

TEST(SkillDatasTest, EveryReaderTakesTheEntryOfTheLevelItself) {
  const SkillDatas d = threeLevels();
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    const auto i = static_cast<std::size_t>(level);
    // An empty optional never equals a plain value, so these comparisons also prove that an entry
    // was found.
    EXPECT_EQ(d.colliderSizeAt(level), d.colliderSize[i]);
    EXPECT_EQ(d.colliderHeightAt(level), d.colliderHeight[i]);
    EXPECT_EQ(d.shootingSpeedAt(level), d.shootingSpeed[i]);
    EXPECT_EQ(d.lifeAt(level), d.lifeDuration[i]);
    EXPECT_EQ(d.animationSpeedAt(level), d.animationSpeed[i]);
    EXPECT_EQ(d.fxPrefabAt(level), std::string_view(d.fxPrefab[i]));
    EXPECT_EQ(d.priceOf(level), d.prices[i]);
    EXPECT_EQ(d.spriteAt(level), std::string_view(d.sprites[i]));
  }
  // A skill never upgraded reads level 0: the first entries, not the second.
  EXPECT_EQ(d.colliderSizeAt(0), 0.5f);
  EXPECT_EQ(d.fxPrefabAt(0), std::string_view("FireBall0"));
}

TEST(SkillDatasTest, LevelsOutsideTheArraysReadNothingInsteadOfPastTheEnd) {
  const SkillDatas d = threeLevels();
  // One level below the range, the first one past the end and one far beyond it.
  for (int level : {-1, 3, 1000}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(d.colliderSizeAt(level), std::nullopt);
    EXPECT_EQ(d.shootingSpeedAt(level), std::nullopt);
    EXPECT_EQ(d.lifeAt(level), std::nullopt);
    EXPECT_EQ(d.fxPrefabAt(level), std::nullopt);
    EXPECT_EQ(d.priceOf(level), std::nullopt);
    EXPECT_EQ(d.spriteAt(level), std::nullopt);
  }
}

TEST(SkillDatasTest, EmptyArraysMeanNoTimedEndAndNoSpeedChange) {
  const SkillDatas d;
  for (int level = 0; level < 3; ++level) {
    EXPECT_EQ(d.lifeAt(level), std::nullopt) << level;
    EXPECT_EQ(d.animationSpeedAt(level), std::nullopt) << level;
  }
}

TEST(SkillDatasTest, OnlyLevelsFromTheExplodeLevelOnEndInTheirExplosion) {
  struct Case {
    int explodeInTheEndAtLevel;
    bool explodes[3];
  };
  const Case cases[] = {
      {SkillDatas::NEVER_EXPLODES, {false, false, false}},
      {2, {false, false, true}},
      {1, {false, true, true}},
      {0, {true, true, true}},
  };
  // The default lies above the highest level, 2, so a skill does not explode unless its data sets
  // a lower level.
  EXPECT_EQ(SkillDatas().explodeInTheEndAtLevel, 10);
  for (const Case& c : cases) {
    SkillDatas d = threeLevels();
    // All three levels get a name, so a missing explosion can come only from the level limit and
    // not from an empty entry.
    d.explosionPrefab = {"Blast0", "Blast1", "Blast2"};
    d.explodeInTheEndAtLevel = c.explodeInTheEndAtLevel;
    for (int level = 0; level < 3; ++level) {
      SCOPED_TRACE(testing::Message() << "explode at " << c.explodeInTheEndAtLevel << ", level " << level);
      EXPECT_EQ(d.explodesAt(level), c.explodes[level]);
      // Below the limit the result is empty even though a name is stored: with a limit of 2, level
      // 1 does not give Blast1.
      const std::optional<std::string_view> blast = d.explosionPrefabAt(level);
      EXPECT_EQ(blast.has_value(), c.explodes[level]);
      if (blast) {
        EXPECT_EQ(*blast, d.explosionPrefab[static_cast<std::size_t>(level)]);
      }
    }
  }
}

// The price of an upgrade is the entry after the current level: at level 0 it is 100, so 99 coins
// are too few and 100 are enough. Being on sale does not depend on the coins. Level -1 offers
// nothing, although the next index, 0, holds a price.
TEST(SkillDatasTest, UpgradesOnSaleAndTheirAffordabilityFollowThePrices) {
  struct Case {
    std::vector<int> prices;
    int level;
    int coins;
    bool onSale;
    bool affordable;
  };
  const Case cases[] = {
      {{0, 100, 250}, 0, 99, true, false},       {{0, 100, 250}, 0, 100, true, true},
      {{0, 100, 250}, 1, 249, true, false},      {{0, 100, 250}, 1, 250, true, true},
      {{0, 100, 250}, 2, 100000, false, false},  // the highest level: nothing more to buy
      {{0, 100}, 1, 100000, false, false},       {{}, 0, 100000, false, false},
      {{0, 100, 250}, -1, 100000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prices.size() << " prices, level " << c.level << ", " << c.coins
                                    << " coins");
    SkillDatas d;
    d.prices = c.prices;
    EXPECT_EQ(d.hasUpgradeAfter(c.level), c.onSale);
    EXPECT_EQ(d.canAffordUpgradeAfter(c.level, c.coins), c.affordable);
  }
}

}  // namespace
