/*
 * Drives buttons through the UI with simulated touches and checks which listeners run, which
 * button looks pressed and what ends up in the draw list. The parameterised suites feed tables of
 * cases through a single test body each: one changes two overlapping buttons before a tap, one
 * varies the path of a finger, one scripts several fingers frame by frame. The remaining tests
 * build their own canvases and cover sorting order, modal panels, colours, clicks from code,
 * copying and lookup by name. Click counts are local integers that the listeners increment, so
 * they add up over successive taps within a test.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"

namespace {

using engine::Button;
using engine::GameObject;

// Two overlapping buttons, Back under Front (Front is the later sibling), and what the case
// changes before a tap in the overlap; the count of clicks each must get.
struct HitCase {
  const char* name;
  // May be null, which leaves both buttons as they were created; the test body checks for that
  // before calling it.
  std::function<void(Button& back, Button& front)> change;
  int backClicks;
  int frontClicks;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name on
// failure instead of the raw bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* os) {
  *os << c.name;
}

class HitOrderTest : public UiFixture, public ::testing::WithParamInterface<HitCase> {};

// Rectangles are given as position and size, so Back spans 100 to 500 on both axes and Front 300
// to 700. They share the square from 300 to 500, and the tap at 350, 350 lands inside it, so both
// buttons are candidates and the case's change decides between them.
TEST_P(HitOrderTest, TheTopmostTargetUnderTheFingerTakesTheTap) {
  int backClicks = 0;
  int frontClicks = 0;
  GameObject& root = canvas();
  Button& back = button("Back", root, {100, 100}, {400, 400}, &backClicks);
  Button& front = button("Front", root, {300, 300}, {400, 400}, &frontClicks);
  // Calling an empty std::function throws std::bad_function_call, so the case without a change has
  // to skip this.
  if (GetParam().change) GetParam().change(back, front);

  tap({350, 350});
  EXPECT_EQ(backClicks, GetParam().backClicks);
  EXPECT_EQ(frontClicks, GetParam().frontClicks);
}

// The lambda turns the name field into the test name suffix. GoogleTest requires these to be
// unique within the suite and made of letters, digits and underscores, so a new case needs a name
// without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitOrderTest,
    ::testing::Values(HitCase{"LaterSiblingWins", nullptr, 0, 1},
                      HitCase{"ReorderedSiblingsSwap",
                              [](Button& back, Button&) { back.transform().setAsLastSibling(); }, 1, 0},
                      HitCase{"InactiveFrontIsIgnored",
                              [](Button&, Button& front) { front.gameObject().setActive(false); }, 1, 0},
                      HitCase{"DisabledFrontGraphicIsIgnored",
                              [](Button&, Button& front) {
                                // With its graphic disabled Front offers nothing to hit although
                                // its Button is still enabled, so the tap reaches Back. Compare
                                // the case that disables the Button and keeps the graphic: there
                                // the tap is blocked.
                                componentOf<engine::Image>(front.gameObject()).setEnabled(false);
                              },
                              1, 0},
                      HitCase{"FrontThatIsNoRaycastTargetIsIgnored",
                              [](Button&, Button& front) {
                                // The graphic is still enabled here; it just stops taking part in
                                // hit testing, and the tap passes through to Back.
                                componentOf<engine::Image>(front.gameObject()).raycastTarget = false;
                              },
                              1, 0},
                      // A greyed button still covers what is under it: the tap does nothing.
                      HitCase{"NotInteractableFrontBlocksAndDoesNotClick",
                              [](Button&, Button& front) { front.setInteractable(false); }, 0, 0},
                      HitCase{"DisabledFrontButtonBlocksAndDoesNotClick",
                              [](Button&, Button& front) { front.setEnabled(false); }, 0, 0},
                      HitCase{"NotInteractableBackStaysQuiet",
                              [](Button& back, Button& front) {
                                // Hiding Front makes Back the topmost target, so the zero for Back
                                // comes from its own state and not from being covered.
                                back.setInteractable(false);
                                front.gameObject().setActive(false);
                              },
                              0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

using ButtonTest = UiFixture;

// Both buttons fill the same area. The overlay canvas is created first, so if the later canvas
// won, as the later sibling does within one canvas, the first tap would go to the menu.
TEST_F(ButtonTest, HigherSortingOrderCanvasIsInFrontWhateverItsCreationOrder) {
  int overlay = 0;
  int below = 0;
  GameObject& top = canvas("Overlay", 5);
  GameObject& bottom = canvas("Menus", 0);
  button("OverlayButton", top, {0, 0}, {500, 500}, &overlay);
  button("MenuButton", bottom, {0, 0}, {500, 500}, &below);
  tap({250, 250});
  EXPECT_EQ(overlay, 1);
  EXPECT_EQ(below, 0);

  // Minus one puts the overlay below the menu canvas at zero. The counters are not reset, so the
  // overlay staying at 1 means that the second tap missed it.
  componentOf<engine::Canvas>(top).sortingOrder = -1;
  tap({250, 250});
  EXPECT_EQ(overlay, 1);
  EXPECT_EQ(below, 1);
}

// A panel over the game owns the finger while it shows: a tap where it draws nothing does not
// fall through to the screen under it, and readers of keys and gestures below it are told so.
TEST_F(ButtonTest, AModalCanvasTakesEveryTapAndCoversWhatIsDrawnUnderIt) {
  int below = 0;
  int onPanel = 0;
  GameObject& menus = canvas("Menus", 0);
  button("MenuButton", menus, {0, 0}, {500, 500}, &below);
  GameObject& panel = canvas("Panel", 5);
  // The panel's only button spans 600 to 800 on both axes, so a tap at 250, 250 hits none of its
  // graphics. Without this flag the tap would go on to MenuButton, as the last part of the test
  // shows.
  componentOf<engine::Canvas>(panel).modal = true;
  Button& close = button("Close", panel, {600, 600}, {200, 200}, &onPanel);
  GameObject& hud = canvas("Hud", 9);  // drawn above the panel
  // Created straight in the world, with no canvas above it, to stand for things that are not part
  // of the UI.
  GameObject& outside = world.createGameObject("View");

  tap({250, 250});
  EXPECT_EQ(below, 0) << "the panel shows nothing there, yet takes the tap";
  tap({700, 700});
  EXPECT_EQ(onPanel, 1) << "the panel's own controls work";
  // Menus sorts at 0, below the panel's 5, so an object in it is covered. The panel's own content
  // and Hud, at 9, are not.
  EXPECT_TRUE(engine::Canvas::covered(world, button("Sign", menus, {0, 600}, {100, 100}).gameObject()));
  EXPECT_TRUE(engine::Canvas::covered(world, outside)) << "what no canvas holds lies under every one";
  EXPECT_FALSE(engine::Canvas::covered(world, close.gameObject()));
  EXPECT_FALSE(engine::Canvas::covered(world, hud));

  // An inactive modal canvas neither takes taps nor covers anything, so the tap that was swallowed
  // before now reaches the menu button.
  panel.setActive(false);
  tap({250, 250});
  EXPECT_EQ(below, 1);
  EXPECT_FALSE(engine::Canvas::covered(world, outside));
}

// The label's position is relative to its parent: it starts at 100 + 300 = 400 and ends at 700,
// while the button ends at 500. The tap at x 650 is therefore outside the button's own rectangle
// and can reach it only through its child.
TEST_F(ButtonTest, ChildGraphicsOfAButtonCountAsTheButton) {
  int clicks = 0;
  GameObject& root = canvas();
  Button& play = button("Play", root, {100, 100}, {400, 200}, &clicks);
  // A label that sticks out of the button's own rect.
  engine::GameObject& label = rect("Label", play.gameObject(), {300, 0}, {300, 200});
  label.addComponent<engine::Text>().text = "Play";

  tap({650, 200});  // only over the label
  EXPECT_EQ(clicks, 1);
}

// Where the finger goes down, where it goes in between and where it comes up; the clicks.
struct ReleaseCase {
  const char* name;
  glm::vec2 downAt;
  // Points visited in order between press and release; empty for a finger that stays put.
  std::vector<glm::vec2> movesTo;
  glm::vec2 upAt;
  int okClicks;
  int cancelClicks;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << c.name;
}

class ReleaseTest : public UiFixture, public ::testing::WithParamInterface<ReleaseCase> {};

// Ok spans x 0 to 300 and Cancel 400 to 700, both with y from 0 to 300. Points with y at 800 or
// 900 are thus over neither button. What counts is where the finger goes down and where it lifts;
// leaving the button and coming back in between does not lose the click.
TEST_P(ReleaseTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
  int ok = 0;
  int cancel = 0;
  GameObject& root = canvas();
  button("Ok", root, {0, 0}, {300, 300}, &ok);
  button("Cancel", root, {400, 0}, {300, 300}, &cancel);

  down(GetParam().downAt);
  for (glm::vec2 p : GetParam().movesTo) move(p);
  EXPECT_EQ(ok + cancel, 0) << "nothing clicks before the release";
  up(GetParam().upAt);
  // One more frame, so that a click delivered this late would still be counted by the checks
  // below.
  frame();
  EXPECT_EQ(ok, GetParam().okClicks);
  EXPECT_EQ(cancel, GetParam().cancelClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseTest,
    ::testing::Values(
        ReleaseCase{"TapClicksOnce", {150, 150}, {}, {150, 150}, 1, 0},
        ReleaseCase{"SlideWithinStillClicks", {50, 50}, {{250, 250}}, {250, 250}, 1, 0},
        ReleaseCase{"PressOneReleaseOtherClicksNeither", {150, 150}, {{550, 150}}, {550, 150}, 0, 0},
        ReleaseCase{"ReleaseOutsideClicksNothing", {150, 150}, {{150, 800}}, {150, 800}, 0, 0},
        ReleaseCase{"OutAndBackInClicks", {150, 150}, {{150, 800}, {160, 160}}, {160, 160}, 1, 0},
        ReleaseCase{"PressOnNothingReleaseOnButton", {150, 900}, {{150, 150}}, {150, 150}, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ButtonTest, PressedLookDarkensOnlyWhileTheFingerIsOverIt) {
  GameObject& root = canvas();
  Button& b = button("Ok", root, {0, 0}, {300, 300});
  componentOf<engine::Image>(b.gameObject()).color = {0.2f, 0.6f, 1.0f, 1.0f};
  // Reads the draw list afresh on each call. The button's image is the only graphic on the canvas,
  // so its quad is the first one.
  const auto drawnColour = [this] { return ui.drawList().quads().at(0).colour; };

  frame();
  EXPECT_EQ(drawnColour(), glm::vec4(0.2f, 0.6f, 1.0f, 1.0f));
  down({100, 100});
  EXPECT_TRUE(b.pressed());
  EXPECT_LT(drawnColour().b, 0.9f);
  // The image's red to blue ratio is 0.2 / 1.0. Scaling all channels by one factor keeps that
  // ratio, whereas blending towards another colour such as grey would shift it.
  EXPECT_NEAR(drawnColour().r / drawnColour().b, 0.2f, 1e-5f) << "darker, same hue";
  move({100, 900});
  EXPECT_FALSE(b.pressed());
  EXPECT_EQ(drawnColour(), glm::vec4(0.2f, 0.6f, 1.0f, 1.0f));
  move({100, 100});
  EXPECT_TRUE(b.pressed());
  up({100, 100});
  EXPECT_FALSE(b.pressed());
}

// The image starts as a strong orange, so equal red, green and blue in the result can only come
// from the greyed look, not from the colour that was set.
TEST_F(ButtonTest, NotInteractableLooksGreyAndFaded) {
  GameObject& root = canvas();
  Button& b = button("Buy", root, {0, 0}, {300, 300});
  componentOf<engine::Image>(b.gameObject()).color = {0.9f, 0.4f, 0.3f, 1.0f};
  engine::Text& label = rect("Label", b.gameObject(), {0, 0}, {300, 300}).addComponent<engine::Text>();
  label.text = "Buy";
  b.setInteractable(false);
  frame();

  // Every graphic of the button, its own and its label's, is drawn as a translucent grey.
  ASSERT_GE(ui.drawList().quads().size(), 2u);
  // Covers the background and the label's glyphs alike; the size check above makes sure that the
  // loop does not pass on an empty or incomplete list.
  for (const engine::Quad2D& q : ui.drawList().quads()) {
    EXPECT_NEAR(q.colour.r, q.colour.g, 1e-5f);
    EXPECT_NEAR(q.colour.r, q.colour.b, 1e-5f);
    EXPECT_GT(q.colour.r, 0.25f) << "grey, not black";
    EXPECT_LT(q.colour.a, 1.0f);
  }
  tap({100, 100});
  EXPECT_FALSE(b.pressed());
}

// Of four calls, two are refused, one for a button that is not interactable and one for an
// inactive object; they return false and leave no trace line. The last call has no listeners left
// but still succeeds and is traced. That gives two trace lines but a single counted click.
TEST_F(ButtonTest, ClickInCodeObeysTheSameRulesAndIsTraced) {
  int clicks = 0;
  Button& b = button("Retry", canvas(), {0, 0}, {100, 100}, &clicks);
  engine::Trace::openMemory();
  EXPECT_TRUE(b.click());
  b.setInteractable(false);
  EXPECT_FALSE(b.click());
  b.setInteractable(true);
  b.gameObject().setActive(false);
  EXPECT_FALSE(b.click());
  b.gameObject().setActive(true);
  b.removeAllListeners();
  EXPECT_TRUE(b.click());
  // The lines are taken into a local before the trace is closed, and checked afterwards.
  const std::vector<std::string> lines = engine::Trace::lines();
  engine::Trace::close();

  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("ui_click")"), std::string::npos);
  EXPECT_NE(lines[0].find(R"("Retry")"), std::string::npos);
}

// The gestures that turn the view leave alone a finger the UI took: one that went down on a
// button (or a scroll view), until it lifts.
TEST_F(ButtonTest, AFingerThatWentDownOnAButtonIsTheUisUntilItLifts) {
  GameObject& root = canvas();
  button("Ok", root, {0, 0}, {300, 300});
  image("Backdrop", root, {0, 1000}, {1248, 200}).raycastTarget = false;
  image("Coins", root, {0, 1400}, {300, 200});
  // Looks the finger up again on each call and dereferences the result, so it is used here only
  // while the finger is down.
  const auto claimed = [this] { return input.finger(engine::Input::kFirstFinger)->claimed; };

  down({100, 100});
  EXPECT_TRUE(claimed());
  move({100, 2000});  // leaving the button does not give the finger back
  EXPECT_TRUE(claimed());
  up({100, 2000});
  down({100, 1100});  // over a picture that takes no taps
  EXPECT_FALSE(claimed());
  up({100, 1100});
  down({100, 1500});  // over a picture that takes taps but does nothing with them
  EXPECT_FALSE(claimed());
  up({100, 1500});
}

// Fingers press and release buttons each on their own, in the frames the case gives: a press
// pairs with the release of the same finger.
struct FingerStep {
  // Tells the fingers of a case apart; the press, moves and release of one touch must carry the
  // same id.
  engine::Input::FingerId finger;
  enum Kind { Down, Move, Up } kind;
  glm::vec2 at;
};

struct MultiTouchCase {
  const char* name;
  // One inner list per frame, its steps applied in order before that frame runs. An empty inner
  // list is a frame in which no finger does anything.
  std::vector<std::vector<FingerStep>> frames;
  int okClicks;
  int cancelClicks;
};

void PrintTo(const MultiTouchCase& c, std::ostream* os) {
  *os << c.name;
}

class MultiTouchTest : public UiFixture, public ::testing::WithParamInterface<MultiTouchCase> {};

TEST_P(MultiTouchTest, EachFingersPressPairsWithItsOwnRelease) {
  int ok = 0;
  int cancel = 0;
  GameObject& root = canvas();
  button("Ok", root, {0, 0}, {300, 300}, &ok);
  button("Cancel", root, {400, 0}, {300, 300}, &cancel);
  for (const std::vector<FingerStep>& steps : GetParam().frames) {
    for (const FingerStep& step : steps) {
      // Steps go straight to the input instead of through the fixture's single finger helpers,
      // which lets several of them share a frame. Positions are in canvas units, and pixels()
      // converts them to the screen pixels that the input expects.
      if (step.kind == FingerStep::Down) input.pointerDown(pixels(step.at), step.finger);
      if (step.kind == FingerStep::Move) input.pointerMove(pixels(step.at), step.finger);
      if (step.kind == FingerStep::Up) input.pointerUp(pixels(step.at), step.finger);
    }
    // Runs once per group, not per step, so in BothTapsInOneFrame the UI has to sort out two
    // presses and two releases at once.
    frame();
  }
  frame();
  EXPECT_EQ(ok, GetParam().okClicks);
  EXPECT_EQ(cancel, GetParam().cancelClicks);
}

// The first two are the centres of the Ok and Cancel rectangles in the test above; the third lies
// below both, whose y ends at 300.
constexpr glm::vec2 kOk{150, 150};
constexpr glm::vec2 kCancel{550, 150};
constexpr glm::vec2 kNothing{150, 900};

// In AReleaseOverAnotherFingersButtonIsNoClick, finger 0 presses Ok, finger 3 presses empty space,
// and then they swap places. Finger 3 lifts over Ok without having pressed it, and finger 0 lifts
// over nothing, so neither makes a click. Pairing by button alone, ignoring the finger, would
// wrongly count one.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiTouchTest,
    ::testing::Values(MultiTouchCase{"TwoFingersTwoButtons",
                                     {{{0, FingerStep::Down, kOk}},
                                      {{3, FingerStep::Down, kCancel}},
                                      {{0, FingerStep::Up, kOk}},
                                      {{3, FingerStep::Up, kCancel}}},
                                     1,
                                     1},
                      MultiTouchCase{"ReleasedInTheOtherOrder",
                                     {{{0, FingerStep::Down, kOk}},
                                      {{3, FingerStep::Down, kCancel}},
                                      {{3, FingerStep::Up, kCancel}},
                                      {{0, FingerStep::Up, kOk}}},
                                     1,
                                     1},
                      MultiTouchCase{"BothTapsInOneFrame",
                                     {{{0, FingerStep::Down, kOk},
                                       {3, FingerStep::Down, kCancel},
                                       {0, FingerStep::Up, kOk},
                                       {3, FingerStep::Up, kCancel}}},
                                     1,
                                     1},
                      MultiTouchCase{"ATapWhileAnotherFingerHoldsAButton",
                                     {{{0, FingerStep::Down, kOk}},
                                      {{3, FingerStep::Down, kCancel}, {3, FingerStep::Up, kCancel}},
                                      {},
                                      {{0, FingerStep::Up, kOk}}},
                                     1,
                                     1},
                      MultiTouchCase{"TwoFingersOnOneButtonClickItTwice",
                                     {{{0, FingerStep::Down, kOk}},
                                      {{3, FingerStep::Down, kOk}},
                                      {{0, FingerStep::Up, kOk}},
                                      {{3, FingerStep::Up, kOk}}},
                                     2,
                                     0},
                      // A finger that pressed nothing releasing over a button another finger holds is no tap.
                      MultiTouchCase{"AReleaseOverAnotherFingersButtonIsNoClick",
                                     {{{0, FingerStep::Down, kOk}},
                                      {{3, FingerStep::Down, kNothing}},
                                      {{0, FingerStep::Move, kNothing}, {3, FingerStep::Move, kOk}},
                                      {{3, FingerStep::Up, kOk}},
                                      {{0, FingerStep::Up, kNothing}}},
                                     0,
                                     0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ButtonTest, AButtonLooksPressedWhileAnyFingerThatPressedItIsOverIt) {
  GameObject& root = canvas();
  Button& b = button("Ok", root, {0, 0}, {300, 300});
  input.pointerDown(pixels(kOk), 0);
  input.pointerDown(pixels(kOk), 3);
  frame();
  EXPECT_TRUE(b.pressed());
  input.pointerMove(pixels(kNothing), 3);
  frame();
  EXPECT_TRUE(b.pressed()) << "the first finger still holds it";
  // Finger 3 is still down but away from the button, so the pressed look ends with finger 0.
  input.pointerUp(pixels(kOk), 0);
  frame();
  EXPECT_FALSE(b.pressed()) << "the finger left holds it from outside";
  // Finger 3 went down on this button, so sliding back restores the pressed look without a new
  // press.
  input.pointerMove(pixels(kOk), 3);
  frame();
  EXPECT_TRUE(b.pressed());
  input.pointerUp(pixels(kOk), 3);
  frame();
  EXPECT_FALSE(b.pressed());
}

TEST_F(ButtonTest, ACopiedButtonHasNoneOfTheOriginalsListeners) {
  int originalClicks = 0;
  GameObject& root = canvas();
  Button& original = button("Row", root, {0, 0}, {300, 100}, &originalClicks);
  // Set before copying so that the copy's state can be told apart from that of a new button: the
  // flag is carried over, the listeners are not.
  original.setInteractable(false);
  GameObject& copy = world.instantiate(original.gameObject(), &root.transform());
  Button* copied = copy.getComponent<Button>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->interactable());
  // click() refuses a button that is not interactable, so the copy must be enabled before its own
  // listener can be tested.
  copied->setInteractable(true);
  int copyClicks = 0;
  copied->onClick.subscribe([&copyClicks] { ++copyClicks; });

  EXPECT_TRUE(copied->click());
  EXPECT_EQ(copyClicks, 1);
  EXPECT_EQ(originalClicks, 0);
}

// Play starts at 100, 200 and measures 400 by 100, so its centre is 100 + 200 = 300 and 200 + 50 =
// 250, returned in screen pixels. An inactive object, one placed outside the screen and an unknown
// name all give an empty result.
TEST_F(ButtonTest, ScriptedTapsFindTheCentreOfAVisibleObjectByName) {
  GameObject& root = canvas();
  button("Play", root, {100, 200}, {400, 100});
  GameObject& hidden = rect("Hidden", root, {0, 0}, {10, 10});
  hidden.setActive(false);
  rect("Offscreen", root, {5000, 0}, {10, 10});

  const std::optional<glm::vec2> centre = ui.screenCentreOf(world, "Play");
  ASSERT_TRUE(centre.has_value());
  EXPECT_EQ(*centre, pixels({300, 250}));
  EXPECT_FALSE(ui.screenCentreOf(world, "Hidden").has_value());
  EXPECT_FALSE(ui.screenCentreOf(world, "Offscreen").has_value());
  EXPECT_FALSE(ui.screenCentreOf(world, "Nobody").has_value());
}

}  // namespace
