#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reachability.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayoutReport.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"
#include "game/ui/Bonuses.h"
#include "game/ui/MenuChest.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuLoading.h"
#include "game/ui/MenuMapNotice.h"
#include "game/ui/MenuPause.h"
#include "game/ui/MenuSaveNotice.h"
#include "game/ui/MenuUpgrade.h"
#include "game/ui/MenuWin.h"
#include "game/ui/TurnPhoneNotice.h"
#include "game/ui/UiJustsu.h"
#include "tests/support/SceneFixture.h"

// Every screen of the game on every phone shape, from 9:16 to 9:21 and a 3:4 tablet, at device
// pixel ratios 1 to 3, with and without the insets of a notch and a home bar: no button or text
// leaves the screen or its safe area, no two buttons overlap, and every text fits its rect. Turned
// to landscape, each shape shows the notice that asks to turn it back, laid out the same way.
namespace {

using States = Quorvex::Game::States;
using Insets = engine::Screen::Insets;

struct Shape {
  const char* name;
  int width;  // CSS pixels of a phone's browser, portrait
  int height;
  Insets notch;  // the safe area's insets of such a phone, CSS pixels
};

constexpr Shape kShapes[] = {
    {"360x640", 360, 640, {0, 0, 0, 0}},   {"360x720", 360, 720, {24, 0, 0, 0}},
    {"360x760", 360, 760, {24, 0, 16, 0}}, {"390x844", 390, 844, {47, 0, 34, 0}},
    {"360x800", 360, 800, {32, 0, 16, 0}}, {"412x915", 412, 915, {32, 0, 16, 0}},
    {"360x840", 360, 840, {32, 0, 24, 0}}, {"768x1024", 768, 1024, {24, 0, 20, 0}},
};

class ScreenShapes;

// A walk through some screens from one boot: each `show` brings a screen up and names it.
struct Tour {
  const char* name;
  int level;
  std::function<void(ScreenShapes&, Quorvex::Game&)> walk;
};

struct ShapeCase {
  Shape shape;
  Tour tour;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.tour.name << " at " << c.shape.name;
}

class ScreenShapes : public QuorvexTest::SceneFixture, public ::testing::WithParamInterface<ShapeCase> {
 public:
  using SceneFixture::ads;
  using SceneFixture::click;
  using SceneFixture::data;
  using SceneFixture::frame;
  using SceneFixture::network;
  using SceneFixture::press;
  using SceneFixture::readyRewarded;
  using SceneFixture::run;
  using SceneFixture::store;
  using SceneFixture::tap;

  void TearDown() override {
    SceneFixture::TearDown();
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    engine::Screen::setSafeAreaInsets({});
    engine::Reachability::force(engine::Reachability::Mode::Detect);
  }

  // The screen shown now, checked at every pixel ratio, bare and with the shape's notch (on the
  // left when the phone is turned).
  void check(const std::string& screen, bool turned = false) {
    ++screens;
    const Shape& shape = GetParam().shape;
    const glm::ivec2 size =
        turned ? glm::ivec2(shape.height, shape.width) : glm::ivec2(shape.width, shape.height);
    const Insets n = shape.notch;
    const Insets notch = turned ? Insets{n.left, n.top, n.right, n.bottom} : n;
    for (int ratio = 1; ratio <= 3; ++ratio) {
      for (const bool notched : {false, true}) {
        if (notched && notch == Insets{}) continue;
        const Insets insets =
            notched ? Insets{notch.top * ratio, notch.right * ratio, notch.bottom * ratio, notch.left * ratio}
                    : Insets{};
        engine::Screen::setSize(size.x * ratio, size.y * ratio);
        engine::Screen::setSafeAreaInsets(insets);
        frame();
        const engine::UiLayoutReport report = engine::UiLayoutReport::inspect(world);
        std::ostringstream where;
        where << screen << " at " << size.x * ratio << "x" << size.y * ratio << (notched ? " notched" : "");
        for (const std::string& fault : report.faults()) faults.push_back(where.str() + ": " + fault);
      }
    }
    engine::Screen::setSize(size.x, size.y);
    engine::Screen::setSafeAreaInsets({});
    frame();
  }

  // Turns the phone to landscape and checks the notice over the screen shown, then turns it back.
  void checkTurned(const std::string& screen) {
    const Shape& shape = GetParam().shape;
    engine::Screen::setSize(shape.height, shape.width);
    frame();
    const engine::GameObject* notice = world.find("MenuTurnPhone");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->getComponent<Quorvex::TurnPhoneNotice>()->IsShown()) << "over " << screen;
    check("turned over " + screen, true);
    engine::Screen::setSize(shape.width, shape.height);
    frame();
  }

  // Each combo row has slid its owned level's cell to the middle of the screen.
  void expectOwnedLevelsInTheMiddle(const Quorvex::MenuUpgrade& upgrade) {
    for (const Quorvex::UiJustsu* row : upgrade.comboRows()) {
      const int level = data().GetSkillLevel(row->jutsuName);
      const engine::Image* cell = row->iSkills.at(static_cast<std::size_t>(level)).get();
      ASSERT_NE(cell, nullptr);
      const float middle = static_cast<float>(engine::Screen::width()) * 0.5f;
      EXPECT_NEAR(cell->rectTransform()->screenRect().centre().x, middle, 1.0f)
          << row->jutsuName << " at level " << level;
    }
  }

  int screens = 0;
  std::vector<std::string> faults;
};

TEST_P(ScreenShapes, EveryScreenLaysOutInsideTheSafeArea) {
  const ShapeCase& c = GetParam();
  engine::Screen::setSize(c.shape.width, c.shape.height);
  boot(c.tour.level);
  c.tour.walk(*this, *game);
  EXPECT_GT(screens, 0);
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

// Plays the level: Play, or past level 1, no thanks to the bonus offer.
void PlayLevel(ScreenShapes& fx, Quorvex::Game& g) {
  Quorvex::MenuHome& home = *g.menuHome;
  const bool offer = !home.bPlay->gameObject().activeInHierarchy();
  if (offer) fx.run(2.0f);  // "No thanks" comes after a moment
  fx.click(offer ? home.bonuses->bNo.get() : home.bPlay.get());
  fx.run(1.0f);
  ASSERT_EQ(g.state(), States::Playing);
}

const Tour kTours[] = {
    {"HomeAndItsScreens", 1,
     [](ScreenShapes& fx, Quorvex::Game& g) {
       fx.check("home");
       fx.checkTurned("home");
       ASSERT_TRUE(fx.tap("bSetting"));
       fx.run(0.5f);
       fx.check("settings");
       fx.press("Escape");
       fx.data().SetSkillLevel("FireBall", 2);
       fx.data().SetSkillLevel("Laser", 1);
       fx.click(g.menuHome->bUpgrade.get());
       fx.run(2.0f);
       fx.check("combos tab");
       fx.expectOwnedLevelsInTheMiddle(*g.menuUpgrade);
       fx.click(g.menuUpgrade->bSwitch.get());
       fx.run(1.0f);
       fx.check("upgrade tab");
       fx.click(g.menuUpgrade->bBack.get());
       fx.click(g.menuHome->bSkins.get());
       fx.run(1.0f);
       fx.check("skins");
       engine::Reachability::force(engine::Reachability::Mode::Offline);
       fx.run(0.5f);
       ASSERT_TRUE(Quorvex::Plumory::QXManager::instance->noInternetManager()->IsVisible());
       fx.check("offline notice");
     }},
    {"BonusOffer", 2,
     [](ScreenShapes& fx, Quorvex::Game& g) {
       fx.run(2.0f);
       ASSERT_TRUE(g.menuHome->bonuses->bNo->gameObject().activeInHierarchy());
       fx.check("bonus offer");
     }},
    {"Level", 6,
     [](ScreenShapes& fx, Quorvex::Game& g) {
       PlayLevel(fx, g);
       fx.check("in-game");
       fx.checkTurned("in-game");  // which opens the pause panel
       ASSERT_TRUE(g.menuPause->IsDisplayed());
       fx.check("pause");
       fx.tap("bSetting");
       fx.run(0.5f);
       fx.check("settings over the pause");
       fx.press("Escape");
       fx.press("Escape");
       fx.readyRewarded();
       fx.click(g.menuGame->bSkip.get());
       for (int frames = 0; frames < 50 && !fx.network().isShowing(); ++frames) fx.frame();
       ASSERT_TRUE(fx.network().isShowing());
       fx.run(0.5f);
       fx.check("advertisement");
       for (int frames = 0; frames < 1000 && !fx.ads().overlay()->IsCountdownDone(); ++frames) fx.frame();
       ASSERT_TRUE(fx.ads().overlay()->IsCountdownDone());
       fx.check("advertisement with its close");
       fx.network().watchToEnd();
       fx.run(0.5f);
       g.setState(States::Lose);
       fx.run(1.0f);
       fx.check("lose");
     }},
    {"Win", 6,
     [](ScreenShapes& fx, Quorvex::Game& g) {
       PlayLevel(fx, g);
       g.setState(States::Win);
       fx.run(3.0f);
       fx.check("win");
     }},
    {"Chest", 2,
     [](ScreenShapes& fx, Quorvex::Game& g) {
       g.setState(States::Playing);
       g.setState(States::Win);
       fx.run(0.5f);
       fx.click(g.menuWin->bNext.get());
       ASSERT_TRUE(g.menuChest->IsDisplayed());
       fx.run(2.0f);
       fx.check("chest");
       ASSERT_TRUE(fx.tap("bScroll"));
       fx.run(4.0f);
       ASSERT_TRUE(g.menuChest->bNext->gameObject().activeInHierarchy());
       fx.check("chest with a scroll opened");
     }},
    {"MapNotice", 1,
     [](ScreenShapes& fx, Quorvex::Game& g) {
       // As an unreadable map shows it: over the loading cover.
       g.menuLoading->Display();
       g.menuMapNotice->Display();
       fx.run(0.5f);
       fx.check("map notice");
     }},
    {"SaveNotice", 1,
     [](ScreenShapes& fx, Quorvex::Game& g) {
       fx.store.markNotKept("the browser keeps no storage for this page");
       fx.run(0.5f);
       ASSERT_TRUE(g.menuSaveNotice->IsDisplayed());
       fx.check("save notice");
     }},
};

std::vector<ShapeCase> AllCases() {
  std::vector<ShapeCase> cases;
  for (const Tour& tour : kTours) {
    for (const Shape& shape : kShapes) cases.push_back({shape, tour});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                           return std::string(info.param.tour.name) + "_" + info.param.shape.name;
                         });

}  // namespace
