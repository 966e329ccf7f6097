/*
 * Checks the character shop in the booted game: the layout of its grid, buying with coins,
 * choosing an owned character, and the random unlock paid for with an advertisement. Tests go in
 * through the home menu's button, closing an interstitial if one appears, and then find cells by
 * the label of their character. A purchase or choice has to show up in several places: the
 * player's data, the live player and the cells. Some of these change at the press and others a
 * frame later, so the position of frame() in a test is part of what it checks.
 */
#include "game/ui/MenuSkins.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/AdsManager.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuSkinsButton.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::MenuSkinsButton;

// The colour of a cell that is not selected; the selected one uses its own colorActive.
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class MenuSkinsTest : public QuorvexTest::SceneFixture {
 protected:
  Quorvex::MenuSkins& skins() const { return *game->menuSkins; }
  const std::vector<Quorvex::Character*>& catalogue() const {
    return Quorvex::QXBehaviour::resourcesManager()->characters();
  }

  // Opens the screen from the home menu as the player does, through the interstitial.
  void open() {
    click(game->menuHome->bSkins.get());
    // The screen may wait behind an interstitial, so this closes one whenever it shows and gives
    // up after 20 frames; the check below then reports the failure.
    for (int frames = 0; frames < 20 && !skins().IsDisplayed(); ++frames) {
      if (network().isShowing()) network().closeNow();
      frame();
    }
    ASSERT_TRUE(skins().IsDisplayed());
    // One more frame lets the cells bring their buttons and colours up to date before a test reads
    // them.
    frame();
  }

  // The cells of the grid, in catalogue order.
  std::vector<MenuSkinsButton*> cells() const {
    std::vector<MenuSkinsButton*> out;
    for (engine::Transform* child : skins().grid()->transform().children()) {
      if (auto* cell = child->gameObject().getComponent<MenuSkinsButton>();
          cell != nullptr && child->gameObject().activeSelf())
        out.push_back(cell);
    }
    return out;
  }
  // Needs at least one cell in the grid: for an unknown label it records a failure and hands back
  // the first cell, since a reference must refer to something.
  MenuSkinsButton& cell(const std::string& label) const {
    for (MenuSkinsButton* c : cells()) {
      if (c->character()->label == label) return *c;
    }
    ADD_FAILURE() << "no cell for " << label;
    return *cells().front();
  }
  static bool priceShown(const MenuSkinsButton& c) { return c.iCost->gameObject().activeSelf(); }
  // Reads the character on the live player, which is separate from the saved choice in
  // GetCharacter(). The result is empty when the player has none.
  std::string playerSkin() const {
    const Quorvex::Character* live = Quorvex::QXBehaviour::player()->Character();
    return live != nullptr ? live->label : std::string();
  }

  // The grid holds one cell per character, in order, `rows` rows of 355 high, its top edge on
  // the top of the scroll view.
  void expectGrid(int characters, float height) {
    ASSERT_EQ(static_cast<int>(catalogue().size()), characters);
    open();
    const engine::RectTransform& grid = *skins().grid();
    EXPECT_FLOAT_EQ(grid.sizeDelta.x, 0.0f);
    EXPECT_FLOAT_EQ(grid.sizeDelta.y, height);
    // Half the height, because the position is measured at the grid's middle: a grid of 1065 sits
    // at 532.5, and its top edge then meets the top of its parent.
    EXPECT_FLOAT_EQ(grid.anchoredPosition.y, height / 2.0f);
    EXPECT_FLOAT_EQ(grid.canvasRect().min.y, grid.parentRectTransform()->canvasRect().min.y);
    EXPECT_FLOAT_EQ(grid.canvasRect().size().y, height);
    const std::vector<MenuSkinsButton*> built = cells();
    ASSERT_EQ(static_cast<int>(built.size()), characters);
    for (int i = 0; i < characters; ++i) {
      const Quorvex::Character& c = *catalogue()[static_cast<std::size_t>(i)];
      // Compares addresses: a cell must refer to the catalogue's own character, not to an equal
      // copy.
      EXPECT_EQ(built[static_cast<std::size_t>(i)]->character(), &c) << i;
      EXPECT_EQ(built[static_cast<std::size_t>(i)]->priceText()->text, std::to_string(c.cost)) << c.label;
      EXPECT_EQ(c.sprite.name, "Characters/" + c.label);
      EXPECT_EQ(built[static_cast<std::size_t>(i)]->iIcon->sprite.name, c.sprite.name) << c.label;
      // Every cell lies inside the grid: its rows do not run past the grid's height.
      const engine::RectTransform::Rect rect = built[static_cast<std::size_t>(i)]
                                                   ->gameObject()
                                                   .getComponent<engine::RectTransform>()
                                                   ->canvasRect();
      EXPECT_GE(rect.min.y, grid.canvasRect().min.y) << c.label;
      EXPECT_LE(rect.max.y, grid.canvasRect().max.y) << c.label;
    }
    // The template itself is hidden under the screen, out of the grid.
    EXPECT_FALSE(skins().pfButton->gameObject().activeSelf());
    // The template has to stay out of the grid, or the layout would have one more child than there
    // are characters.
    EXPECT_NE(skins().pfButton->transform().parent(), &skins().grid()->transform());
  }
};

TEST_F(MenuSkinsTest, FiveCharactersMakeThreeRowsHangingFromTheTopOfTheScrollView) {
  boot(1);
  // Two cells fit in a row, so five characters need three rows, the last one half filled: 3 * 355
  // = 1065.
  expectGrid(5, 3 * 355.0f);
}

TEST_F(MenuSkinsTest, FourCharactersMakeTwoRows) {
  boot(1);
  // A catalogue of four: the last character left out before the screen first starts.
  auto& list = const_cast<std::vector<Quorvex::Character*>&>(catalogue());
  // The list holds plain pointers, so this only shortens the catalogue; the character object
  // itself lives on.
  list.pop_back();
  expectGrid(4, 2 * 355.0f);
}

TEST_F(MenuSkinsTest, OnAFreshInstallOnlyTheFirstCharacterIsFreeAndSelected) {
  boot(1);
  open();
  const std::vector<MenuSkinsButton*> built = cells();
  ASSERT_EQ(built.size(), catalogue().size());
  EXPECT_FALSE(priceShown(*built[0]));
  EXPECT_TRUE(built[0]->bt->interactable());
  EXPECT_EQ(built[0]->iButton->color, built[0]->colorActive);
  EXPECT_NE(built[0]->colorActive, kWhite);
  // Starting from 0 also demands that the first character for sale costs something.
  int previousCost = 0;
  for (std::size_t i = 1; i < built.size(); ++i) {
    EXPECT_TRUE(priceShown(*built[i])) << i;
    EXPECT_FALSE(built[i]->bt->interactable()) << i;
    // The lock picture stays hidden even on locked cells; the price is what marks them.
    EXPECT_FALSE(built[i]->iLock->gameObject().activeSelf()) << i;
    EXPECT_GT(built[i]->character()->cost, previousCost) << "prices rise along the catalogue";
    previousCost = built[i]->character()->cost;
  }
  EXPECT_TRUE(skins().bUnlock->interactable());
}

TEST_F(MenuSkinsTest, TheSkinsButtonRefreshesTheScreensCoinCounterAtThePress) {
  boot(1);
  data().SetCoins(777);
  click(game->menuHome->bSkins.get());
  // Read with no step in between: the counter is refreshed by the press itself, before the screen
  // has opened.
  EXPECT_EQ(skins().coinDisplay->tCoin->text, "777");
}

TEST_F(MenuSkinsTest, BuyingWithExactlyTheCostLeavesNoCoinsAndSelectsTheCharacter) {
  boot(1);
  open();
  MenuSkinsButton& second = cell(catalogue()[1]->label);
  const std::string label = second.character()->label;
  // Exactly the price, the lowest balance that still buys; the test after this one tries one coin
  // less.
  data().SetCoins(second.character()->cost);
  // The price is the button that buys, while bt selects a character already owned.
  click(second.iCost.get());
  EXPECT_EQ(data().GetCoins(), 0);
  EXPECT_TRUE(data().IsUnlockCharacter(label));
  EXPECT_EQ(data().GetCharacter(), label);
  EXPECT_EQ(skins().coinDisplay->tCoin->text, "0");
  EXPECT_EQ(playerSkin(), label);
  EXPECT_FALSE(priceShown(second));
  // The data, the counter, the live player and the price have changed at the press. Whether the
  // cell can be selected, and the colours of the old and new choice, follow in the next frame.
  frame();
  EXPECT_TRUE(second.bt->interactable());
  EXPECT_EQ(second.iButton->color, second.colorActive);
  EXPECT_EQ(cells().front()->iButton->color, kWhite);
}

TEST_F(MenuSkinsTest, TooFewCoinsBuyNothing) {
  boot(1);
  open();
  MenuSkinsButton& second = cell(catalogue()[1]->label);
  const int cost = second.character()->cost;
  data().SetCoins(cost - 1);
  click(second.iCost.get());
  // The frame gives the cell the chance to change, so the checks show that it stays locked and
  // still shows its price.
  frame();
  EXPECT_EQ(data().GetCoins(), cost - 1);
  EXPECT_FALSE(data().IsUnlockCharacter(second.character()->label));
  EXPECT_EQ(data().GetCharacter(), catalogue()[0]->label);
  EXPECT_EQ(playerSkin(), catalogue()[0]->label);
  EXPECT_TRUE(priceShown(second));
  EXPECT_FALSE(second.bt->interactable());
}

TEST_F(MenuSkinsTest, SelectingAnUnlockedCharacterReloadsTheLevelWithIt) {
  boot(1);
  const std::string label = catalogue()[2]->label;
  data().UnlockCharacter(label);
  open();
  // Keeps hold of the current map, so that waitForMap() can tell when choosing a character has
  // loaded another.
  const engine::Ref<Quorvex::Map> before = game->map();
  const int coins = data().GetCoins();
  click(cell(label).bt.get());
  EXPECT_EQ(data().GetCharacter(), label);
  ASSERT_TRUE(waitForMap(before));
  frame();
  EXPECT_EQ(playerSkin(), label);
  // Choosing an owned character costs no coins and brings up no advertisement.
  EXPECT_EQ(data().GetCoins(), coins);
  EXPECT_FALSE(network().isShowing());
  EXPECT_EQ(cell(label).iButton->color, cell(label).colorActive);
}

TEST_F(MenuSkinsTest, TheRandomUnlockWithoutAReadyAdvertisementChangesNothing) {
  boot(1);
  emptyAdNetwork();
  open();
  ASSERT_FALSE(ads().IsRewardBasedVideo());
  click(skins().bUnlock.get());
  // Half a second gives a late advertisement or unlock time to appear, so that its absence means
  // something.
  run(0.5f);
  EXPECT_FALSE(network().isShowing());
  for (std::size_t i = 1; i < catalogue().size(); ++i)
    EXPECT_FALSE(data().IsUnlockCharacter(catalogue()[i]->label)) << i;
  EXPECT_EQ(data().GetCharacter(), catalogue()[0]->label);
  // The button stays enabled, because locked characters remain; it does not depend on an
  // advertisement being ready.
  EXPECT_TRUE(skins().bUnlock->interactable());
}

TEST_F(MenuSkinsTest, TheAdvertisementUnlockingTheLastLockedCharacterDisablesTheButtonAtOnce) {
  boot(1);
  // Stops before the last entry: of five characters, indexes 1 to 3 are unlocked and index 4 stays
  // locked. The random unlock then has a single candidate, so its result is known in advance.
  for (std::size_t i = 1; i + 1 < catalogue().size(); ++i) data().UnlockCharacter(catalogue()[i]->label);
  const std::string last = catalogue().back()->label;
  open();
  EXPECT_TRUE(skins().bUnlock->interactable());
  readyRewarded();
  click(skins().bUnlock.get());
  watchAd();
  EXPECT_TRUE(data().IsUnlockCharacter(last));
  EXPECT_EQ(data().GetCharacter(), last);
  EXPECT_EQ(playerSkin(), last);
  // Checked without another frame after the advertisement: with nobody left to unlock, the button
  // goes off straight away.
  EXPECT_FALSE(skins().bUnlock->interactable());
}

TEST_F(MenuSkinsTest, BuyingTheLastLockedCharacterDisablesTheAdvertisementUnlock) {
  boot(1);
  for (std::size_t i = 1; i + 1 < catalogue().size(); ++i) data().UnlockCharacter(catalogue()[i]->label);
  open();
  ASSERT_TRUE(skins().bUnlock->interactable());
  MenuSkinsButton& last = cell(catalogue().back()->label);
  data().SetCoins(last.character()->cost);
  // Buying must switch off the random unlock just as the advertisement does, since both can take
  // the last locked character.
  click(last.iCost.get());
  ASSERT_TRUE(data().IsUnlockCharacter(last.character()->label));
  EXPECT_FALSE(skins().bUnlock->interactable());
}

TEST_F(MenuSkinsTest, AClosedAdvertisementUnlocksNothing) {
  boot(1);
  open();
  readyRewarded();
  click(skins().bUnlock.get());
  // Closing the advertisement early leaves the characters locked and the button ready for another
  // try.
  watchAd(false);
  for (std::size_t i = 1; i < catalogue().size(); ++i)
    EXPECT_FALSE(data().IsUnlockCharacter(catalogue()[i]->label)) << i;
  EXPECT_TRUE(skins().bUnlock->interactable());
}

TEST_F(MenuSkinsTest, BackClosesTheScreenOnTheHomeMenu) {
  boot(1);
  open();
  click(skins().bBack.get());
  // Going back may also pass through an interstitial, so it is closed in the same way as in
  // open(), within 20 frames.
  for (int frames = 0; frames < 20 && skins().IsDisplayed(); ++frames) {
    if (network().isShowing()) network().closeNow();
    frame();
  }
  EXPECT_FALSE(skins().IsDisplayed());
  EXPECT_TRUE(game->menuHome->IsDisplayed());
  // Opened again, the grid is not built twice.
  open();
  // A second set of cells would double this count.
  EXPECT_EQ(cells().size(), catalogue().size());
}

}  // namespace
