/*
 * Boots the game scene and checks what held bonuses change once play starts: which special-skill
 * buttons the overlay shows and which allies appear under the trash. Bonuses are set before the
 * state turns to Playing, and one frame runs before the results are read. A further test covers
 * the strip of level markers and its hiding after a map load.
 */
#include "game/ui/BonusBehaviour.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/allies/AnimalBehaviour.h"
#include "game/allies/MonkeyBehaviour.h"
#include "game/allies/Moskito.h"
#include "game/core/Game.h"
#include "game/ui/BonusManager.h"
#include "game/ui/MenuGame.h"
#include "game/ui/UIBonus.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::BonusManager;
using States = Quorvex::Game::States;

class BonusBehaviourTest : public QuorvexTest::SceneFixture {
 protected:
  // The special-skill buttons of the overlay shown, by name.
  std::vector<std::string> skillButtonsShown() const {
    // The result follows the order of the list below, not that of the overlay's layout, so
    // expected names must be given in that order.
    const Quorvex::MenuGame& overlay = *game->menuGame;
    std::vector<std::string> shown;
    for (const engine::Ref<engine::Button>* b :
         {&overlay.bMeteor, &overlay.bIceBall, &overlay.bGift, &overlay.bEdoTensei, &overlay.bChains}) {
      // Reads the button's own active flag, so a hidden parent would not remove it from the
      // result.
      if ((*b)->gameObject().activeSelf()) shown.push_back((*b)->name());
    }
    return shown;
  }
  template <class T>
  std::vector<T*> summoned() const {
    std::vector<T*> found;
    // Looks at direct children of the trash, where summoned allies are placed.
    for (engine::Transform* child : game->trash->children()) {
      if (T* ally = child->gameObject().getComponent<T>()) found.push_back(ally);
    }
    return found;
  }
};

TEST_F(BonusBehaviourTest, HeldMeteorAndDogShowOnlyTheMeteorButtonAndSummonOneDog) {
  boot(2);
  game->bonusManager->SetBonus(BonusManager::Bonus::Meteor);
  game->bonusManager->SetBonus(BonusManager::Bonus::Dog);
  game->setState(States::Playing);
  frame();
  EXPECT_EQ(skillButtonsShown(), std::vector<std::string>{"bMeteor"});
  const std::vector<Quorvex::AnimalBehaviour*> animals = summoned<Quorvex::AnimalBehaviour>();
  // Stops the test here when the count is wrong, as `front` on an empty vector is undefined.
  ASSERT_EQ(animals.size(), 1u);
  EXPECT_EQ(animals.front()->animal, Quorvex::Animals::Dog);
  EXPECT_TRUE(summoned<Quorvex::MonkeyBehaviour>().empty());
  EXPECT_TRUE(summoned<Quorvex::Moskito>().empty());
}

TEST_F(BonusBehaviourTest, NoBonusHeldHidesEverySpecialSkillButtonAndSummonsNothing) {
  boot(2);
  game->setState(States::Playing);
  frame();
  // The counterpart of the test above: without a bonus the buttons must be hidden by the start of
  // play itself.
  EXPECT_TRUE(skillButtonsShown().empty());
  EXPECT_TRUE(summoned<Quorvex::AnimalBehaviour>().empty());
}

TEST_F(BonusBehaviourTest, TheMarkerStripEndsWithTheBonusMarkerAndHidesAfterEveryMapLoad) {
  boot(2);
  const Quorvex::UIBonus& strip = *game->bonusUI;
  ASSERT_EQ(strip.transform().childCount(), static_cast<std::size_t>(strip.levelBeforeBonus));
  // At least two markers are needed for the first and the last to be different children, since
  // they carry different names.
  ASSERT_GE(strip.levelBeforeBonus, 2);
  const std::size_t last = strip.transform().childCount() - 1;
  EXPECT_EQ(strip.transform().child(last).name(), "BonusStripBonus");
  EXPECT_EQ(strip.transform().child(0).name(), "BonusStripLevel");
  EXPECT_FALSE(strip.gameObject().activeSelf());
  // Shown by hand first; the strip is hidden already, so the check after the reload would
  // otherwise pass without anything having hidden it.
  game->bonusUI->gameObject().setActive(true);
  visitHomeAgain();
  EXPECT_FALSE(strip.gameObject().activeSelf());
}

}  // namespace
