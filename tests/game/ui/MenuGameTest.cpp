/*
 * Checks two parts of the overlay shown during play: the buttons for special skills and the panels
 * around the ultimate. Every test begins in level 1 with play already started. Skills are switched
 * through the menu's setters, while the ultimate is ended through simulated key input, so that
 * path also covers the menu's own frame update.
 */
#include "game/ui/MenuGame.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "tests/support/SceneFixture.h"

namespace {

using States = Quorvex::Game::States;

// The in-game overlay of a level being played.
class MenuGameTest : public QuorvexTest::SceneFixture {
 protected:
  void SetUp() override {
    boot(1);
    game->setState(States::Playing);
    frame();
  }
  Quorvex::MenuGame& overlay() const { return *game->menuGame; }
  // Runs a frame after the press and another after the release, so the menu sees both and a second
  // press counts as new.
  void pressKey(const char* key) {
    input.keyDown(key);
    frame();
    input.keyUp(key);
    frame();
  }
};

TEST_F(MenuGameTest, EachSpecialSkillSetterShowsOrHidesOnlyItsButton) {
  Quorvex::MenuGame& menu = overlay();
  struct Case {
    const char* name;
    // Pointers to members pair each setter with its button, so one loop covers all the skills.
    void (Quorvex::MenuGame::*set)(bool);
    engine::Ref<engine::Button> Quorvex::MenuGame::*button;
  };
  const Case cases[] = {{"Meteor", &Quorvex::MenuGame::SetMeteor, &Quorvex::MenuGame::bMeteor},
                        {"IceBall", &Quorvex::MenuGame::SetIceBall, &Quorvex::MenuGame::bIceBall},
                        {"Gift", &Quorvex::MenuGame::SetGift, &Quorvex::MenuGame::bGift},
                        {"EdoTensei", &Quorvex::MenuGame::SetEdoTensei, &Quorvex::MenuGame::bEdoTensei},
                        {"Chains", &Quorvex::MenuGame::SetChains, &Quorvex::MenuGame::bChains}};
  // Counts across all the buttons: a setter that also showed a neighbour would give 2 where 1 is
  // expected.
  const auto shownCount = [&] {
    int shown = 0;
    for (const Case& c : cases) shown += (menu.*c.button)->gameObject().activeInHierarchy() ? 1 : 0;
    return shown;
  };
  EXPECT_EQ(shownCount(), 0) << "hidden until a bonus shows them";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (menu.*c.set)(true);
    EXPECT_TRUE((menu.*c.button)->gameObject().activeInHierarchy());
    EXPECT_EQ(shownCount(), 1);
    (menu.*c.set)(false);
    EXPECT_EQ(shownCount(), 0);
  }
}

TEST_F(MenuGameTest, TheKeyOEndsARunningUltimateAndOtherwiseChangesNothing) {
  Quorvex::MenuGame& menu = overlay();
  // Shows the ultimate's panel without starting an ultimate, so the key has something visible it
  // could wrongly hide.
  menu.PanelUltimateActivate();
  pressKey("O");
  EXPECT_FALSE(menu.activeUltimate());
  EXPECT_TRUE(menu.iPanelUltimate->activeSelf()) << "no ultimate runs: the key does nothing";
  EXPECT_TRUE(menu.iPanel->activeSelf());

  // Starting the ultimate lights the flame and hides the normal panel; the key must reverse both
  // and hide the ultimate's panel too.
  menu.UltimeActive();
  EXPECT_TRUE(menu.activeUltimate());
  EXPECT_TRUE(menu.ultimateFlame->activeSelf());
  EXPECT_FALSE(menu.iPanel->activeSelf());
  pressKey("O");
  EXPECT_FALSE(menu.activeUltimate());
  EXPECT_FALSE(menu.ultimateFlame->activeSelf());
  EXPECT_FALSE(menu.iPanelUltimate->activeSelf());
  EXPECT_TRUE(menu.iPanel->activeSelf());
}

}  // namespace
