/*
 * Checks how the offer panel picks two bonuses by weighted chance, using a generator whose results
 * the tests dictate. `build` creates the buttons in the order of the chances, so an index in a
 * result is also a position in that list. A draw is scripted as its value together with the sum of
 * the chances.
 */
#include "game/ui/Bonuses.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/ui/BonusActivation.h"
#include "tests/support/ScriptedRandom.h"

namespace {

using QuorvexTest::ScriptedRandom;

// An offer panel of its own with one offer button per given chance, outside any game scene.
class BonusesTest : public ::testing::Test {
 protected:
  void build(const std::vector<int>& chances) {
    auto scripted = std::make_unique<ScriptedRandom>();
    // The world takes ownership of the generator; this pointer is kept for scripting draws and is
    // valid only as long as the world holds it.
    random = scripted.get();
    world.setRandom(std::move(scripted));
    engine::GameObject& panel = world.createGameObject("Bonuses");
    // Kept inactive until `bParent` is set, so the panel finds its buttons when it wakes.
    panel.setActive(false);
    engine::GameObject& parent = world.createGameObject("Offers", &panel.transform());
    for (int chance : chances) {
      engine::GameObject& button = world.createGameObject("Offer", &parent.transform());
      button.addComponent<engine::Button>();
      button.addComponent<Quorvex::BonusActivation>().chance = chance;
      // Offers start hidden, so `shown` reports the ones the panel has turned on.
      button.setActive(false);
    }
    bonuses = &panel.addComponent<Quorvex::Bonuses>();
    bonuses->bParent = &parent.transform();
    panel.setActive(true);
    bonuses->Reset();
  }
  void TearDown() override { world.quit(); }

  std::vector<int> shown() const {
    std::vector<int> indexes;
    const auto& buttons = bonuses->offerButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i]->gameObject().activeSelf()) indexes.push_back(static_cast<int>(i));
    }
    return indexes;
  }

  engine::World world;
  ScriptedRandom* random = nullptr;
  Quorvex::Bonuses* bonuses = nullptr;
};

TEST_F(BonusesTest, TheDrawFollowsTheRunningTotalOfTheChances) {
  build({10, 10, 0});
  ASSERT_EQ(bonuses->offerButtons().size(), 3u);
  for (int draw = 0; draw < 20; ++draw) {
    SCOPED_TRACE(draw);
    random->draws.push_back({draw, 20});
    // The first button whose running total reaches the draw wins. The totals are 10, 20 and 20, so
    // draws 0 to 10 give button 0, draws 11 to 19 give button 1, and the button with chance 0 is
    // not picked.
    EXPECT_EQ(bonuses->SelectIndex(), draw <= 10 ? 0 : 1);
  }
}

TEST_F(BonusesTest, TheTwoSlotsHoldTwoDifferentButtonsEvenWhenTheSameOneIsDrawnTwice) {
  build({10, 10, 10});
  // Totals are 10, 20 and 30: the first 5 picks button 0, the second 5 picks it again and is
  // rejected, and 25 picks button 2.
  random->draws = {{5, 30}, {5, 30}, {25, 30}};
  bonuses->SelectTwoBonuses();
  EXPECT_EQ(bonuses->bonusIndexes, (std::array<int, 2>{0, 2}));
  EXPECT_EQ(shown(), (std::vector<int>{0, 2}));
}

TEST_F(BonusesTest, ASlotNoButtonCanFillStaysEmptyInsteadOfDrawingForever) {
  build({10, 0, 0});
  bonuses->SelectTwoBonuses();
  // Only button 0 has a chance above zero, so once it is taken the second slot gets -1, the mark
  // of an empty slot.
  EXPECT_EQ(bonuses->bonusIndexes, (std::array<int, 2>{0, -1}));
  EXPECT_EQ(shown(), std::vector<int>{0});
}

}  // namespace
