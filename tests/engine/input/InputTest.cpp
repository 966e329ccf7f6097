/*
 * Feeds pointer and key events to an Input and checks what it reports frame by frame. Input is a
 * system in the world's Input phase: events are queued between steps, and world.step() turns them
 * into the down, held and up state for that frame. The finger cases are data, run by one
 * parameterised test; keys and the stability of the state within a frame have tests of their own.
 * The recurring rule is that a press and release in the same frame are spread over two frames.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using engine::Input;

// One frame of a case: the events fed before it, and what the finger reads during it.
struct FingerFrame {
  // May be empty, which stands for a frame without events.
  std::function<void(Input&)> feed;
  bool down;
  bool held;
  bool up;
  glm::vec2 position;
  // Movement during this frame alone, so it falls back to zero when the finger rests.
  glm::vec2 delta;
};

struct FingerCase {
  const char* name;
  std::vector<FingerFrame> frames;
};

void PrintTo(const FingerCase& c, std::ostream* os) {
  *os << c.name;
}

class FingerTest : public ::testing::TestWithParam<FingerCase> {};

TEST_P(FingerTest, EventsBecomeTheStateOfTheRightFrames) {
  engine::World world;
  Input input;
  // The world refers to the input from here on. The input is declared later and so destroyed
  // first, which is why each test removes it at the end.
  world.addSystem(engine::FramePhase::Input, input);
  int frame = 0;
  for (const FingerFrame& f : GetParam().frames) {
    ++frame;
    // Events go in before the step, since the step is what applies them.
    if (f.feed) f.feed(input);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(input.fingerDown(), f.down) << "frame " << frame;
    EXPECT_EQ(input.fingerHeld(), f.held) << "frame " << frame;
    EXPECT_EQ(input.fingerUp(), f.up) << "frame " << frame;
    EXPECT_EQ(input.fingerPosition(), f.position) << "frame " << frame;
    EXPECT_EQ(input.fingerDelta(), f.delta) << "frame " << frame;
  }
  world.removeSystem(input);
}

const glm::vec2 A{10.0f, 20.0f};
const glm::vec2 B{40.0f, 60.0f};
const glm::vec2 C{45.0f, 50.0f};
const glm::vec2 zero{0.0f};

// In the first case the move from A to B reads as a delta of (30,40) for one frame and zero in the
// next. The position stays at the last point after the release.
INSTANTIATE_TEST_SUITE_P(
    Input, FingerTest,
    ::testing::Values(
        FingerCase{"PressHoldMoveRelease",
                   {{[](Input& i) { i.pointerDown(A); }, true, true, false, A, zero},
                    {{}, false, true, false, A, zero},
                    {[](Input& i) { i.pointerMove(B); }, false, true, false, B, B - A},
                    {[](Input& i) { i.pointerUp(B); }, false, false, true, B, zero},
                    {{}, false, false, false, B, zero}}},
        // A tap within one frame is seen whole: pressed in one frame, released in the next.
        FingerCase{"PressAndReleaseInOneFrame",
                   {{[](Input& i) {
                       // The release is held back to the second frame. Applied at once, it would
                       // hide the press from code that polls once per frame.
                       i.pointerDown(A);
                       i.pointerUp(A);
                     },
                     true, true, false, A, zero},
                    {{}, false, false, true, A, zero},
                    {{}, false, false, false, A, zero}}},
        // Movement after the press in the same frame counts from the press, not from the hover.
        FingerCase{"PressThenMoveInOneFrame",
                   {{[](Input& i) { i.pointerMove(C); }, false, false, false, C, C},
                    {[](Input& i) {
                       // The delta is B - A = (30,40). Measured from the hover point C it would be
                       // (-5,10), which would show as a false drag.
                       i.pointerDown(A);
                       i.pointerMove(B);
                     },
                     true, true, false, B, B - A}}},
        // Events after a deferred release keep their order: the move and the next press wait too.
        FingerCase{"ReleaseThenPressAgainInOneFrame",
                   {{[](Input& i) { i.pointerDown(A); }, true, true, false, A, zero},
                    {[](Input& i) {
                       // The first of these frames shows just the release, still at A. The move
                       // and the new press are applied in the next frame, where the press at B
                       // starts with a zero delta.
                       i.pointerUp(A);
                       i.pointerMove(B);
                       i.pointerDown(B);
                     },
                     false, false, true, A, zero},
                    {{}, true, true, false, B, zero}}},
        FingerCase{"ReleaseWithoutPressIsIgnored",
                   {{[](Input& i) { i.pointerUp(A); }, false, false, false, zero, zero}}},
        FingerCase{"SecondPressWhileHeldIsAMove",
                   {{[](Input& i) { i.pointerDown(A); }, true, true, false, A, zero},
                    {[](Input& i) { i.pointerDown(B); }, false, true, false, B, B - A}}}));

TEST(InputTest, KeysByNameWithPressAndReleaseInOneFrameAndRepeatsIgnored) {
  engine::World world;
  Input input;
  world.addSystem(engine::FramePhase::Input, input);

  // The release of O has to wait a frame, as its press comes in the same one. The delay is kept
  // per key, so Escape is applied at once.
  input.keyDown("O");
  input.keyUp("O");
  input.keyDown("Escape");
  world.step(0.016f);
  EXPECT_TRUE(input.getKeyDown("O"));
  EXPECT_TRUE(input.getKey("o")) << "names compare without letter case";
  EXPECT_FALSE(input.getKeyUp("O"));
  EXPECT_TRUE(input.getKeyDown("Escape")) << "another key is not held back by O";

  // A second keyDown without a keyUp must not look like a new press: getKeyDown stays false while
  // getKey stays true.
  input.keyDown("Escape");  // auto-repeat
  world.step(0.016f);
  EXPECT_FALSE(input.getKeyDown("O"));
  EXPECT_FALSE(input.getKey("O"));
  EXPECT_TRUE(input.getKeyUp("O"));
  EXPECT_FALSE(input.getKeyDown("Escape"));
  EXPECT_TRUE(input.getKey("Escape"));

  input.keyUp("Escape");
  world.step(0.016f);
  EXPECT_TRUE(input.getKeyUp("Escape"));
  EXPECT_FALSE(input.getKeyUp("O"));
  EXPECT_FALSE(input.getKey("Space")) << "a key never seen reads up";
  world.removeSystem(input);
}

TEST(InputTest, StateStaysTheSameForTheWholeFrame) {
  engine::World world;
  Input input;
  world.addSystem(engine::FramePhase::Input, input);
  input.pointerDown(A);
  world.step(0.016f);
  // The state changes in step(), so reads between this call and the next step still give the held
  // finger at A.
  input.pointerUp(B);  // fed during the frame: only the next frame sees it
  EXPECT_TRUE(input.fingerHeld());
  EXPECT_EQ(input.fingerPosition(), A);
  world.step(0.016f);
  EXPECT_TRUE(input.fingerUp());
  EXPECT_EQ(input.fingerPosition(), B);
  world.removeSystem(input);
}

}  // namespace
