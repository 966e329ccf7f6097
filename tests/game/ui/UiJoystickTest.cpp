/*
 * Feeds finger events to a floating joystick and checks where its base and knob appear and which
 * moves it reports. Events pass from the input through the gesture service to the joystick's pan
 * as the world steps, and the onMove subscriber collects each report in moves. Offsets are
 * measured in units of the knob's 200-pixel reach, so 100 pixels to the right read as 0.5.
 */
#include "game/ui/UiJoystick.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using Action = Quorvex::UiJoystick::e_Action;

// One report from the joystick, kept in the order of arrival.
struct Move {
  glm::vec2 offset;
  Action action;
};

// A joystick on the reference screen (one window pixel per canvas unit), its base and knob
// anchored at the top left, moved by the finger through the input and the gesture service.
class UiJoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    world.addSystem(engine::FramePhase::Input, input);
    gestures = std::make_unique<engine::GestureService>(world, input);
    engine::GameObject& root = world.createGameObject("Joystick");
    bg = &AddImage(root, "iBg");
    point = &AddImage(root, "iPoint");
    // Inactive while the component is added, so the joystick is switched on only once both of its
    // images are assigned.
    root.setActive(false);
    joystick = &root.addComponent<Quorvex::UiJoystick>();
    joystick->iBg = bg;
    joystick->iPoint = point;
    root.setActive(true);
    joystick->onMove.subscribe([this](glm::vec2 offset, Action action) {
      moves.push_back({offset, action});
    });
  }
  // The world quits first, while the gesture service and the input still exist. The service, built
  // on both, goes next, and the input is taken out last.
  void TearDown() override {
    world.quit();
    gestures.reset();
    world.removeSystem(input);
  }
  engine::Image& AddImage(engine::GameObject& parent, const char* name) {
    engine::GameObject& object = world.createGameObject(name, &parent.transform());
    object.addComponent<engine::RectTransform>();
    return object.addComponent<engine::Image>();
  }
  void frame() { world.step(1.0f / 60.0f); }
  glm::vec2 at(const engine::Image* image) const {
    // A missing rect reads as NaN, which no expectation accepts.
    const auto* rect = image->gameObject().getComponent<engine::RectTransform>();
    return rect != nullptr ? rect->anchoredPosition : glm::vec2(std::numeric_limits<float>::quiet_NaN());
  }
  // Finger down at `start`, then moved to `end`.
  void drag(glm::vec2 start, glm::vec2 end) {
    // Press and move each get a frame of their own, so the joystick sees a start and then a
    // movement.
    input.pointerDown(start);
    frame();
    input.pointerMove(end);
    frame();
  }

  engine::World world;
  engine::Input input;
  std::unique_ptr<engine::GestureService> gestures;  // made after the input, so it ticks after it
  engine::Image* bg = nullptr;
  engine::Image* point = nullptr;
  Quorvex::UiJoystick* joystick = nullptr;
  std::vector<Move> moves;
};

TEST_F(UiJoystickTest, TheBaseShowsWhereTheFingerWentDownAndHidesWhenItLifts) {
  EXPECT_FALSE(bg->gameObject().activeSelf());
  EXPECT_TRUE(joystick->pan()->isRegistered());
  drag({600, 1300}, {700, 1300});
  EXPECT_TRUE(bg->gameObject().activeSelf());
  EXPECT_EQ(at(bg), glm::vec2(600, 1300));
  EXPECT_EQ(at(point), glm::vec2(700, 1300));
  input.pointerUp({700, 1300});
  frame();
  EXPECT_FALSE(bg->gameObject().activeSelf());
  // Guards the indexed access below: a press, a movement and a lift must give at least three
  // reports.
  ASSERT_GE(moves.size(), 3u);
  EXPECT_EQ(moves.front().action, Action::BEGAN);
  EXPECT_EQ(moves[1].action, Action::EXECUTING);
  EXPECT_EQ(moves[1].offset, glm::vec2(0.5f, 0.0f));
  EXPECT_EQ(moves.back().action, Action::ENDED);
}

TEST_F(UiJoystickTest, PastTheMaximumTheKnobStopsAndTheBaseFollowsUnlessStatic) {
  struct Case {
    bool isStatic;
    glm::vec2 base;
    glm::vec2 offset;  // reported, not clamped
  };
  // The finger moves 600 pixels, 400 beyond the reach. A following base shifts from 400 to 800 and
  // the offset is 200 / 200 = 1; a static base stays at 400 and the offset is 600 / 200 = 3.
  for (const Case c : {Case{false, {800, 1300}, {1.0f, 0.0f}}, Case{true, {400, 1300}, {3.0f, 0.0f}}}) {
    SCOPED_TRACE(c.isStatic);
    // Drops the previous case's reports, so the last entry belongs to this drag.
    moves.clear();
    joystick->isStatic = c.isStatic;
    drag({400, 1300}, {1000, 1300});
    EXPECT_EQ(at(bg), c.base);
    EXPECT_EQ(at(point), c.base + glm::vec2(200, 0));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().offset, c.offset);
    // The finger is lifted before the next case, which starts with a new press on the same
    // joystick.
    input.pointerUp({1000, 1300});
    frame();
    frame();
  }
}

TEST_F(UiJoystickTest, AnInactiveJoystickIgnoresTheFinger) {
  joystick->gameObject().setActive(false);
  drag({600, 1300}, {700, 1300});
  EXPECT_TRUE(moves.empty());
  EXPECT_FALSE(bg->gameObject().activeSelf());
}

}  // namespace
