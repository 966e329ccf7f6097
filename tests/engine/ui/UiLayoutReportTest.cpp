/*
 * Checks the report that lists what is seen of the UI and what is wrong with its layout. Most
 * cases build a small screen with the fixture's helpers, run a frame, inspect the world and
 * compare the fault lines, in tree order, with the expected ones; another reads the same report as
 * JSON. The last test boots a real level and compares what the report says about each button with
 * what taps do. Screens are built in canvas units, 1248 × 2688 for the whole window, while rects
 * and insets are in window pixels, half as many.
 */
#include "engine/ui/UiLayoutReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuPause.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::GameObject;
using engine::Screen;
using engine::UiLayoutReport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The helpers are protected in UiFixture. The build functions of the cases are plain lambdas, not
// members, so they can call them only because they are made public here.
class UiLayoutReportTest : public UiFixture {
 public:
  using UiFixture::button;
  using UiFixture::canvas;
  using UiFixture::image;
  using UiFixture::rect;

  engine::Text& text(const std::string& name, GameObject& parent, glm::vec2 topLeft, glm::vec2 size,
                     const std::string& words, float fontSize = 60.0f) {
    engine::Text& t = rect(name, parent, topLeft, size).addComponent<engine::Text>();
    t.text = words;
    t.fontSize = fontSize;
    return t;
  }

  // The faults, each without the rect at its end.
  std::vector<std::string> faults() {
    frame();
    std::vector<std::string> lines = UiLayoutReport::inspect(world).faults();
    // Cuts at the last " [", so an earlier bracket in a line would survive. A line without one
    // stays whole, because substr then gets npos as its length.
    for (std::string& line : lines) line = line.substr(0, line.rfind(" ["));
    return lines;
  }
};

// A screen and the faults its report must list, in the order of the UI tree.
struct ReportCase {
  const char* name;
  // Takes the fixture as an argument because the cases are created before any fixture exists.
  std::function<void(UiLayoutReportTest&)> build;
  std::vector<std::string> faults;
};

// Prints the name, since a std::function has no readable form of its own.
void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

class ReportCaseTest : public UiLayoutReportTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportCaseTest, ListsTheFaultsAPlayerWouldSee) {
  // The objects go into this fixture's own world, so no case sees what another one built.
  GetParam().build(*this);
  EXPECT_EQ(faults(), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportCaseTest,
    ::testing::Values(
        ReportCase{"AButtonInsideIsFine",
                   [](UiLayoutReportTest& t) {
                     t.button("Play", t.canvas("Menu"), {300, 1000}, {600, 200});
                   },
                   {}},
        ReportCase{"AButtonCutOffByTheEdge",
                   [](UiLayoutReportTest& t) {
                     // Spans 900 to 1300 units across a canvas 1248 wide, so 52 units are cut off.
                     t.button("Skins", t.canvas("Menu"), {900, 1000}, {400, 200});
                   },
                   {"Menu/Skins: outside the screen"}},
        // The fixture's window is 624 × 1344 pixels, half a canvas unit each.
        ReportCase{"UnderTheNotchUnlessItAnchorsInTheSafeArea",
                   [](UiLayoutReportTest& t) {
                     // Top and bottom insets in pixels, worth 80 and 60 canvas units. Settings
                     // starts at 40 units, 20 pixels down, and so lies under the top one.
                     Screen::setSafeAreaInsets({40, 0, 30, 0});
                     GameObject& menu = t.canvas("Menu");
                     t.button("Settings", menu, {40, 40}, {300, 120});
                     // Same height as Settings, but its offset counts from the safe area: its top
                     // lands at 40 + 20 = 60 pixels.
                     t.button("Coins", menu, {900, 40}, {300, 120})
                         .gameObject()
                         .getComponent<engine::RectTransform>()
                         ->safeArea = true;
                     // Ends at 2680 units, 1340 pixels, below the safe area's lower edge at 1344 -
                     // 30 = 1314.
                     t.text("Hint", menu, {100, 2600}, {800, 80}, "Tap to play");
                   },
                   {"Menu/Settings: outside the safe area", "Menu/Hint: outside the safe area"}},
        ReportCase{"TwoButtonsOverlapping",
                   [](UiLayoutReportTest& t) {
                     GameObject& menu = t.canvas("Menu");
                     t.button("Upgrade", menu, {100, 2200}, {560, 200});
                     // Starts at 600 while Upgrade ends at 660. The shared 60 units are reported
                     // once from each side, so one overlap gives two faults.
                     t.button("Skins", menu, {600, 2200}, {560, 200});
                   },
                   {"Menu/Upgrade: overlaps Menu/Skins", "Menu/Skins: overlaps Menu/Upgrade"}},
        // A card that is a button with a buy button on it and its texts lying on its tap area.
        ReportCase{"AButtonAndTextsOnTheirCard",
                   [](UiLayoutReportTest& t) {
                     GameObject& cell = t.rect("Cell", t.canvas("Menu"), {100, 500}, {500, 500});
                     t.button("Select", cell, {0, 0}, {500, 500});
                     // Spans 100 to 400 across and 380 to 480 down, wholly inside the card's 500 ×
                     // 500. Lying completely on another button is accepted; the case after next
                     // shows that sticking out of it is not.
                     t.button("Buy", cell, {100, 380}, {300, 100});
                     t.text("Name", cell, {0, 0}, {500, 100}, "Ninja");
                   },
                   {}},
        ReportCase{"AButtonHalfOnAnother",
                   [](UiLayoutReportTest& t) {
                     GameObject& cell = t.rect("Cell", t.canvas("Menu"), {100, 500}, {500, 500});
                     t.button("Select", cell, {0, 0}, {500, 500});
                     // Reaches 600 across where the card ends at 500, so it lies only partly on it
                     // and both are faulted.
                     t.button("Buy", cell, {300, 380}, {300, 100});
                   },
                   {"Menu/Cell/Select: overlaps Menu/Cell/Buy", "Menu/Cell/Buy: overlaps Menu/Cell/Select"}},
        ReportCase{"TextsThatDoNotFit",
                   [](UiLayoutReportTest& t) {
                     GameObject& menu = t.canvas("Menu");
                     // A single long word in a rect 200 units wide, with no space to break at.
                     t.text("Word", menu, {100, 100}, {200, 80}, "Unbelievable");
                     // Has to wrap at 400 units, and a height of 80 holds one line of size 60 but
                     // not two.
                     t.text("Lines", menu, {100, 400}, {400, 80}, "three short lines of text");
                     t.text("Fits", menu, {100, 700}, {900, 200}, "three short lines");
                   },
                   {"Menu/Word: text does not fit its rect", "Menu/Lines: text does not fit its rect"}},
        ReportCase{"TextsOverlapping",
                   [](UiLayoutReportTest& t) {
                     GameObject& menu = t.canvas("Menu");
                     t.text("Title", menu, {100, 100}, {800, 100}, "Quorvex");
                     // Shares the band from 120 to 200 with the title and reaches 20 units below
                     // it.
                     t.text("Coins", menu, {300, 120}, {300, 100}, "1000");
                   },
                   {"Menu/Title: overlaps Menu/Coins", "Menu/Coins: overlaps Menu/Title"}},
        // A panel over the screen takes the taps: what lies under it may overlap it, and its
        // backdrop button, over the whole screen, is no fault either.
        ReportCase{"APanelOverTheScreen",
                   [](UiLayoutReportTest& t) {
                     t.button("Play", t.canvas("Menu"), {300, 1000}, {600, 200});
                     GameObject& panel = t.canvas("Panel", 5);
                     // The modal flag and the higher sorting order put the panel in front for
                     // taps. Close covers part of Play below, and that must not count as an
                     // overlap.
                     componentOf<engine::Canvas>(panel).modal = true;
                     t.button("Backdrop", panel, {0, 0}, {1248, 2688});
                     t.button("Close", panel, {350, 1050}, {500, 200});
                   },
                   {}},
        // A screen under an opaque one is not seen at all.
        ReportCase{"AScreenUnderAnOpaqueOne",
                   [](UiLayoutReportTest& t) {
                     // Ends at 1600 units, beyond the right edge at 1248, so it would be a fault
                     // if it could be seen.
                     t.button("Play", t.canvas("Home"), {1000, 1000}, {600, 200});
                     GameObject& upgrade = t.canvas("Upgrade", 10);
                     // Covers the whole canvas and is drawn above Home, which hides the button
                     // there and its fault.
                     t.image("Background", upgrade, {0, 0}, {1248, 2688});
                     t.button("Back", upgrade, {300, 1000}, {600, 200});
                   },
                   {}},
        ReportCase{"AScrollViewClipsAndHides",
                   [](UiLayoutReportTest& t) {
                     // The viewport spans 200 to 1200 down the canvas, and row i starts at 200 +
                     // 300 × i. Row 3, from 1100 to 1400, keeps its first 100 units; the rows
                     // after it are hidden, even those that would run off the screen.
                     engine::Image& viewport = t.image("View", t.canvas("Menu"), {100, 200}, {600, 1000});
                     auto& scroll = viewport.gameObject().addComponent<engine::ScrollRect>();
                     GameObject& list = t.rect("List", viewport.gameObject(), {0, 0}, {600, 3000});
                     scroll.content = list.getComponent<engine::RectTransform>();
                     for (int i = 0; i < 10; ++i)
                       t.button("Row" + std::to_string(i), list, {0, 300.0f * i}, {600, 300});
                     // Starts at 200 + 950 = 1150, so 50 units of it show, on top of Row 3.
                     // Unclipped it would reach 1450 and also touch Row 4, which starts at 1400.
                     t.button("Below", viewport.gameObject(), {0, 950}, {600, 300});
                   },
                   // Row 3 shows in part and Row 4 not at all: clipped, they overlap nothing.
                   {"Menu/View/List/Row3: overlaps Menu/View/Below",
                    "Menu/View/Below: overlaps Menu/View/List/Row3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiLayoutReportTest, ListsWhatIsSeenWithItsRectInWindowPixelsAsJson) {
  Screen::setSafeAreaInsets({40, 0, 0, 0});
  GameObject& menu = canvas("Menu");
  button("Play", menu, {300, 1000}, {600, 200});
  button("Settings", menu, {40, 40}, {300, 120});
  // An inactive object must not be listed, which is why two elements are expected below and not
  // three.
  rect("Hidden", menu, {0, 0}, {10, 10}).setActive(false);
  frame();
  const nlohmann::json report = nlohmann::json::parse(UiLayoutReport::inspect(world).json());
  EXPECT_EQ(report["screen"], nlohmann::json({624, 1344}));
  // Left, top, right and bottom edges, not a size: the top inset of 40 pixels moves the second
  // number.
  EXPECT_EQ(report["safeArea"], nlohmann::json({0, 40, 624, 1344}));
  ASSERT_EQ(report["elements"].size(), 2u);
  const nlohmann::json& play = report["elements"][0];
  EXPECT_EQ(play["path"], "Menu/Play");
  EXPECT_EQ(play["kind"], "button");
  // 300 to 900 by 1000 to 1200 canvas units, halved into pixels and again given as edges.
  EXPECT_EQ(play["rect"], nlohmann::json({150, 500, 450, 600}));
  EXPECT_EQ(play["takesTaps"], true);
  EXPECT_THAT(play["faults"], IsEmpty());
  // Settings starts 20 pixels down, above the safe area's top at 40.
  EXPECT_THAT(report["elements"][1]["faults"], ElementsAre("outside the safe area"));
  EXPECT_EQ(report["faultCount"], 1);
}

// On the game's own level screen, through the frame loop: a button the report says takes taps is
// one a finger's tap on it clicks, and one it says does not (the ultimate before it is charged,
// everything under the pause panel) lets the tap go by. The browser tests wait on this before a tap.
class UiLayoutReportInALevel : public QuorvexTest::SceneFixture {
 protected:
  using Tap = std::pair<std::string, bool>;

  // The buttons of the report, each with whether it takes taps, in the order of the UI tree.
  std::vector<Tap> buttons() {
    const UiLayoutReport report = UiLayoutReport::inspect(world);
    std::vector<Tap> out;
    for (const UiLayoutReport::Element& e : report.elements()) {
      if (e.kind == UiLayoutReport::Kind::Button) out.emplace_back(e.path, e.takesTaps);
    }
    return out;
  }

  // Whether a finger's tap at the centre of the button's reported rect clicks it.
  bool tapClicks(const std::string& path) {
    // Inspected before the finger goes down, so the tap aims at where the button is reported at
    // that moment.
    const UiLayoutReport report = UiLayoutReport::inspect(world);
    const auto& elements = report.elements();
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [&](const UiLayoutReport::Element& e) { return e.path == path; });
    if (found == elements.end()) {
      // Returning false alone would let an EXPECT_FALSE pass for a misspelt path, so a button that
      // is not found fails the test here.
      ADD_FAILURE() << path << " is not in the report";
      return false;
    }
    // Looks the object up by the last part of its path, so that name has to be unique in the world
    // for the clicks of the right button to be counted.
    const engine::GameObject* object = world.find(path.substr(path.rfind('/') + 1));
    if (object == nullptr) {
      ADD_FAILURE() << path << " is not in the world";
      return false;
    }
    auto& button = componentOf<engine::Button>(*object);
    int clicks = 0;
    const auto token = button.onClick.subscribe([&clicks] { ++clicks; });
    // Already in window pixels, as the input expects, so it must not go through the fixture's
    // conversion from canvas units.
    const glm::vec2 centre = found->rect.centre();
    input.pointerDown(centre);
    // A frame after each event lets press and release be handled one after the other, as with a
    // real finger.
    frame();
    input.pointerUp(centre);
    frame();
    // The handler refers to the local counter, so it must be removed before the function returns;
    // a later click would write to a variable that is gone.
    button.onClick.unsubscribe(token);
    return clicks > 0;
  }
};

TEST_F(UiLayoutReportInALevel, AButtonTakesTapsWhenATapOnItClicksIt) {
  boot(1);
  click(game->menuHome->bPlay.get());
  run(1.0f);
  // Everything below names buttons of the level screen, so the test stops here if the level has
  // not started.
  ASSERT_EQ(game->state(), Quorvex::Game::States::Playing);
  const std::string signs = "MenuGame/iPanel/ActionsPanel/";
  // ElementsAre wants exactly these entries in this order, so adding, renaming or moving a button
  // on this screen means changing both lists in this test.
  EXPECT_THAT(buttons(), ElementsAre(Tap{signs + "SignA", true}, Tap{signs + "SignB", true},
                                     Tap{signs + "SignC", true}, Tap{"MenuGame/iPanel/bUltimate", false},
                                     Tap{"MenuGame/bBack", true}, Tap{"MenuGame/bSkip", true}));
  EXPECT_TRUE(tapClicks(signs + "SignA"));
  EXPECT_TRUE(tapClicks(signs + "SignC"));
  EXPECT_FALSE(tapClicks("MenuGame/iPanel/bUltimate"));

  press("Escape");
  run(0.5f);
  ASSERT_TRUE(game->menuPause->IsPaused());
  // The level's six buttons stay in the report while paused, but with false; the panel's three
  // follow them with true.
  EXPECT_THAT(
      buttons(),
      ElementsAre(Tap{signs + "SignA", false}, Tap{signs + "SignB", false}, Tap{signs + "SignC", false},
                  Tap{"MenuGame/iPanel/bUltimate", false}, Tap{"MenuGame/bBack", false},
                  Tap{"MenuGame/bSkip", false}, Tap{"MenuPause/Window/bResume", true},
                  Tap{"MenuPause/Window/bSetting", true}, Tap{"MenuPause/Window/bHome", true}));
  EXPECT_FALSE(tapClicks(signs + "SignB"));
  // The tap also reaches the game's own handler, so it really ends the pause, as the next check
  // shows. It has to come last, because the checks before it need the panel open.
  EXPECT_TRUE(tapClicks("MenuPause/Window/bResume"));
  EXPECT_FALSE(game->menuPause->IsPaused());
}

}  // namespace
