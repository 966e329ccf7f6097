/*
 * Checks how raw pointer and key events turn into state that holds for a whole frame. Events are
 * fed between steps and wait until the input system, registered for the input phase, takes them in
 * at the next step; what it reports then stays the same until the step after. A press and release
 * fed together are spread over two frames so that both can be seen, and this is decided per finger
 * and per key.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using engine::Input;

// One frame of a case: the events fed before it, and what the first finger reads during it
// (`present` false: there is no such finger in that frame).
struct FingerFrame {
  // May be empty, for a frame in which nothing new arrives.
  std::function<void(Input&)> feed;
  // When false the remaining members are left out of the case and are not compared.
  bool present;
  bool down;
  // True from the frame of the press on, and false again in the frame where up is true.
  bool held;
  bool up;
  glm::vec2 position;
  // The movement within this frame only, so it returns to zero when the finger rests.
  glm::vec2 delta;
};

struct FingerCase {
  const char* name;
  std::vector<FingerFrame> frames;
};

// Lets GoogleTest show a case by its name; the struct holds functions and a vector, whose bytes
// would tell nothing.
void PrintTo(const FingerCase& c, std::ostream* os) {
  *os << c.name;
}

class FingerTest : public ::testing::TestWithParam<FingerCase> {};

TEST_P(FingerTest, EventsBecomeTheStateOfTheRightFrames) {
  engine::World world;
  Input input;
  world.addSystem(engine::FramePhase::Input, input);
  int frame = 0;
  for (const FingerFrame& f : GetParam().frames) {
    ++frame;
    // Fed before the step, so the events belong to the frame about to run.
    if (f.feed) f.feed(input);
    world.step(1.0f / 60.0f);
    const Input::Finger* finger = input.finger(Input::kFirstFinger);
    // Compares presence both ways: a missing finger and an unexpected one both fail, and stopping
    // here protects the dereferences below.
    ASSERT_EQ(finger != nullptr, f.present) << "frame " << frame;
    if (finger == nullptr) continue;
    EXPECT_EQ(finger->down, f.down) << "frame " << frame;
    EXPECT_EQ(finger->held, f.held) << "frame " << frame;
    EXPECT_EQ(finger->up, f.up) << "frame " << frame;
    EXPECT_EQ(finger->position, f.position) << "frame " << frame;
    EXPECT_EQ(finger->delta(), f.delta) << "frame " << frame;
  }
  // The input object is declared after the world and so destroyed before it; it is taken out first
  // so the world does not keep a system that is gone.
  world.removeSystem(input);
}

// The points differ in both coordinates, so a delta taken from the wrong point is noticed: B - A
// is (30, 40), C - A is (35, 30). Whole numbers keep the exact float comparisons valid.
const glm::vec2 A{10.0f, 20.0f};
const glm::vec2 B{40.0f, 60.0f};
const glm::vec2 C{45.0f, 50.0f};
const glm::vec2 zero{0.0f};

// A lifted finger stays listed for the one frame in which up is true and is gone in the next.
INSTANTIATE_TEST_SUITE_P(
    Input, FingerTest,
    ::testing::Values(
        FingerCase{"PressHoldMoveRelease",
                   {{[](Input& i) { i.pointerDown(A); }, true, true, true, false, A, zero},
                    {{}, true, false, true, false, A, zero},
                    {[](Input& i) { i.pointerMove(B); }, true, false, true, false, B, B - A},
                    {[](Input& i) { i.pointerUp(B); }, true, false, false, true, B, zero},
                    {{}, false}}},
        // A tap within one frame is seen whole: pressed in one frame, released in the next.
        FingerCase{"PressAndReleaseInOneFrame",
                   {{[](Input& i) {
                       i.pointerDown(A);
                       i.pointerUp(A);
                     },
                     true, true, true, false, A, zero},
                    {{}, true, false, false, true, A, zero},
                    {{}, false}}},
        // Movement after the press in the same frame counts from the press; a move of a finger
        // that is not down (the mouse hovering) is nothing.
        FingerCase{"PressThenMoveInOneFrame",
                   {{[](Input& i) { i.pointerMove(C); }, false},
                    {[](Input& i) {
                       i.pointerDown(A);
                       i.pointerMove(B);
                     },
                     true, true, true, false, B, B - A}}},
        // Events after a deferred release keep their order: the move and the next press wait too.
        FingerCase{"ReleaseThenPressAgainInOneFrame",
                   {{[](Input& i) { i.pointerDown(A); }, true, true, true, false, A, zero},
                    {[](Input& i) {
                       // In this frame only the release counts, so the position stays A. In the
                       // next the waiting move finds no finger down and is dropped, and the press
                       // starts at B with a delta of zero.
                       i.pointerUp(A);
                       i.pointerMove(B);
                       i.pointerDown(B);
                     },
                     true, false, false, true, A, zero},
                    {{}, true, true, true, false, B, zero}}},
        FingerCase{"ReleaseWithoutPressIsIgnored", {{[](Input& i) { i.pointerUp(A); }, false}}},
        FingerCase{"SecondPressWhileHeldIsAMove",
                   {{[](Input& i) { i.pointerDown(A); }, true, true, true, false, A, zero},
                    {[](Input& i) { i.pointerDown(B); }, true, false, true, false, B, B - A}}}));

// Fingers of different ids are independent: one's tap waiting for the next frame holds back
// nothing of another, each keeps its own movement, and the UI's claim on one lasts until it lifts.
TEST(InputTest, SeveralFingersEachKeepTheirOwnPressesAndMoves) {
  engine::World world;
  Input input;
  world.addSystem(engine::FramePhase::Input, input);
  // The finger that goes down first has the higher id, so a list sorted by id would fail the order
  // check below.
  const Input::FingerId drag = 4;
  const Input::FingerId tap = 1;

  input.pointerDown(A, drag);
  world.step(0.016f);
  input.pointerMove(B, drag);
  input.pointerDown(C, tap);
  input.pointerUp(C, tap);
  input.pointerMove(C, drag);  // after the tap's waiting release, but another finger's
  world.step(0.016f);
  ASSERT_EQ(input.fingers().size(), 2u);
  EXPECT_EQ(input.fingers()[0].id, drag) << "fingers are listed in the order they went down";
  EXPECT_EQ(input.fingers()[1].id, tap);
  EXPECT_TRUE(input.finger(tap)->down);
  EXPECT_FALSE(input.finger(drag)->down);
  EXPECT_EQ(input.finger(drag)->position, C);
  // Both moves of this frame add up, from A by way of B to C, giving (35, 30) and not just the
  // last stretch from B.
  EXPECT_EQ(input.finger(drag)->delta(), C - A);
  input.claim(tap);

  input.pointerMove(B, drag);
  // Nothing new was fed for the tap; its release is the one held back from the frame before.
  world.step(0.016f);
  EXPECT_TRUE(input.finger(tap)->up);
  EXPECT_TRUE(input.finger(tap)->claimed);
  EXPECT_FALSE(input.finger(drag)->claimed);
  EXPECT_EQ(input.finger(drag)->delta(), B - C);

  // Pressed again right after the frame that showed its release. The other finger is still down,
  // so the new touch joins the list behind it.
  input.pointerDown(A, tap);
  world.step(0.016f);
  ASSERT_NE(input.finger(tap), nullptr);
  EXPECT_TRUE(input.finger(tap)->down);
  EXPECT_FALSE(input.finger(tap)->claimed) << "a new press of that id is a new touch";
  EXPECT_EQ(input.fingers().back().id, tap);

  // Both fingers were already down in an earlier frame, so neither release has to wait.
  input.pointerUp(B, drag);
  input.pointerUp(A, tap);
  world.step(0.016f);
  EXPECT_TRUE(input.finger(drag)->up);
  EXPECT_TRUE(input.finger(tap)->up);
  world.step(0.016f);
  EXPECT_TRUE(input.fingers().empty());
  world.removeSystem(input);
}

TEST(InputTest, PressesBeyondTheFingersItTellsApartAreLeftOutWithTheirMoves) {
  engine::World world;
  Input input;
  world.addSystem(engine::FramePhase::Input, input);
  // The bound is inclusive: ids 0 to kMaxFingers make one press more than there are places, and
  // the last id is the one left out.
  for (Input::FingerId id = 0; id <= static_cast<Input::FingerId>(Input::kMaxFingers); ++id)
    input.pointerDown(A, id);
  world.step(0.016f);
  EXPECT_EQ(input.fingers().size(), Input::kMaxFingers);
  const auto extra = static_cast<Input::FingerId>(Input::kMaxFingers);
  EXPECT_EQ(input.finger(extra), nullptr);
  // Events of the finger left out must neither make it appear nor touch another one.
  input.pointerMove(B, extra);
  input.pointerUp(B, extra);
  input.pointerUp(B, 0);
  world.step(0.016f);
  EXPECT_EQ(input.finger(extra), nullptr);
  EXPECT_TRUE(input.finger(0)->up);
  // Finger 0 is still listed while its up is true; this step lets it leave before the extra finger
  // presses again.
  world.step(0.016f);
  input.pointerDown(C, extra);
  world.step(0.016f);
  ASSERT_NE(input.finger(extra), nullptr) << "a finger is free again";
  // C comes from the new press; nothing remains of the move to B that was fed while the finger was
  // left out.
  EXPECT_EQ(input.finger(extra)->position, C);
  world.removeSystem(input);
}

TEST(InputTest, KeysByNameWithPressAndReleaseInOneFrameAndRepeatsIgnored) {
  engine::World world;
  Input input;
  world.addSystem(engine::FramePhase::Input, input);

  // O goes down and up before the step: the press shows in this frame and the release is kept for
  // the next.
  input.keyDown("O");
  input.keyUp("O");
  input.keyDown("Escape");
  world.step(0.016f);
  EXPECT_TRUE(input.getKeyDown("O"));
  EXPECT_TRUE(input.getKey("o")) << "names compare without letter case";
  EXPECT_FALSE(input.getKeyUp("O"));
  EXPECT_TRUE(input.getKeyDown("Escape")) << "another key is not held back by O";

  // The key is already held, so this must not count as a second press; getKey stays true and
  // getKeyDown reads false.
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
  // A release is reported for one frame, and the one of O was shown in the frame before.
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
  input.pointerUp(B);  // fed during the frame: only the next frame sees it
  EXPECT_TRUE(input.finger(Input::kFirstFinger)->held);
  EXPECT_EQ(input.finger(Input::kFirstFinger)->position, A);
  world.step(0.016f);
  EXPECT_TRUE(input.finger(Input::kFirstFinger)->up);
  // The release brings its own position, so the finger ends at B without a move event having been
  // fed.
  EXPECT_EQ(input.finger(Input::kFirstFinger)->position, B);
  world.removeSystem(input);
}

}  // namespace
