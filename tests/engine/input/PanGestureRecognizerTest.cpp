/*
 * Drives a pan recogniser with scripted finger events, frame by frame, and compares the state
 * changes it reports with the expected ones as text. For PanTest, GestureRig feeds a frame's
 * events into the input, steps the world and writes a line per change; the whole list is compared
 * at the end. The tests after it turn to the service: late registration, lifetimes, moving between
 * services and unregistering from inside a callback. The rig's parts refer to one another, so its
 * teardown order matters.
 */
#include "engine/input/PanGestureRecognizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"

namespace {

using engine::GestureService;
using engine::Input;
using engine::PanGestureRecognizer;
using State = PanGestureRecognizer::State;

std::string nameOf(State state) {
  switch (state) {
    case State::Possible:
      return "Possible";
    case State::Began:
      return "Began";
    case State::Executing:
      return "Executing";
    case State::Ended:
      return "Ended";
  }
  return "?";
}

// Claims, as the UI does for its buttons, every finger that goes down right of x = 1000.
class ButtonStrip final : public engine::FrameSystem {
 public:
  explicit ButtonStrip(Input& input) : input_(input) {}
  // Looks at a finger in the frame of its press and not later, so one pressed at x = 999 and
  // dragged to 1200 stays unclaimed, while one pressed at exactly 1000 is taken.
  void tick(engine::World&, engine::FramePhase) override {
    for (const Input::Finger& f : input_.fingers()) {
      if (f.down && f.position.x >= 1000.0f) input_.claim(f.id);
    }
  }

 private:
  Input& input_;
};

// A world with an input, a strip of buttons that claims fingers and a gesture service; every
// state change of `pan` is written down as "frame:State delta focus".
class GestureRig {
 public:
  // The input is added before the strip that reads its fingers, and the service comes last. The
  // subscriber captures this, so the rig has to stay at one address.
  explicit GestureRig(float threshold) : pan(threshold) {
    world.addSystem(engine::FramePhase::Input, input);
    world.addSystem(engine::FramePhase::Input, buttons);
    gestures = std::make_unique<GestureService>(world, input);
    gestures->registerRecognizer(pan);
    pan.onStateChanged.subscribe([this](PanGestureRecognizer& p) {
      std::ostringstream line;
      line << world.time().frameCount() << ":" << nameOf(p.state()) << " " << p.deltaTranslation().x << ","
           << p.deltaTranslation().y << " " << p.focus().x << "," << p.focus().y;
      changes.push_back(line.str());
    });
  }
  // Members die in reverse order of declaration, which would destroy pan before the service and
  // the input before the world that runs it. Releasing the service and then removing both systems
  // by hand comes before all of that.
  ~GestureRig() {
    gestures.reset();
    world.removeSystem(buttons);
    world.removeSystem(input);
  }
  // Events go in before the step, so they belong to the frame that the step runs. An empty feed
  // gives a frame without events.
  void frame(const std::function<void(Input&)>& feed = {}) {
    if (feed) feed(input);
    world.step(1.0f / 60.0f);
  }

  engine::World world;
  Input input;
  ButtonStrip buttons{input};
  std::unique_ptr<GestureService> gestures;
  PanGestureRecognizer pan;
  std::vector<std::string> changes;
};

struct PanCase {
  const char* name;
  float threshold;
  // Entry 0 is fed before the first step, whose changes are logged as frame 1, so entry i shows up
  // as frame i + 1.
  std::vector<std::function<void(Input&)>> frames;
  std::vector<std::string> changes;
  State finalState;
};

// GoogleTest finds this by argument lookup and names a failing case with it instead of dumping the
// struct's bytes.
void PrintTo(const PanCase& c, std::ostream* os) {
  *os << c.name;
}

class PanTest : public ::testing::TestWithParam<PanCase> {};

TEST_P(PanTest, ReportsItsStatesAndEveryMovementOnce) {
  const PanCase& c = GetParam();
  GestureRig rig(c.threshold);
  for (const auto& feed : c.frames) rig.frame(feed);
  EXPECT_EQ(rig.changes, c.changes);
  EXPECT_EQ(rig.pan.state(), c.finalState);
}

auto down(float x, float y, Input::FingerId finger = Input::kFirstFinger) {
  return [=](Input& i) { i.pointerDown({x, y}, finger); };
}
auto move(float x, float y, Input::FingerId finger = Input::kFirstFinger) {
  return [=](Input& i) { i.pointerMove({x, y}, finger); };
}
auto up(float x, float y, Input::FingerId finger = Input::kFirstFinger) {
  return [=](Input& i) { i.pointerUp({x, y}, finger); };
}
// Several fingers' events in one frame.
auto both(std::function<void(Input&)> a, std::function<void(Input&)> b) {
  return [=](Input& i) {
    a(i);
    b(i);
  };
}

// With threshold 20, the move to (110,100) is 10 from the press and stays silent; (100,120) is 20
// away, which is enough, and Began carries 0,20 measured from the press, not the -10,20 since the
// frame before. The first case also shows that the return to Possible after a release is not
// reported: its list stops at Ended, though the final state is Possible.
INSTANTIATE_TEST_SUITE_P(
    Pan, PanTest,
    ::testing::Values(
        PanCase{"ThresholdZeroBeginsOnTheFrameOfThePress",
                0.0f,
                {down(10, 20), {}, move(15, 18), {}, up(15, 18), {}},
                {"1:Began 0,0 10,20", "3:Executing 5,-2 15,18", "5:Ended 0,0 15,18"},
                State::Possible},
        PanCase{"BeginsOnceTheThresholdIsReachedWithTheMovementSoFar",
                20.0f,
                {down(100, 100), move(110, 100), move(100, 120), move(90, 120), up(90, 120)},
                {"3:Began 0,20 100,120", "4:Executing -10,0 90,120", "5:Ended 0,0 90,120"},
                State::Ended},
        PanCase{"LiftedBeforeTheThresholdRaisesNothing",
                20.0f,
                {down(100, 100), move(110, 100), up(110, 100), {}},
                {},
                State::Possible},
        PanCase{"MovementInTheFrameOfTheReleaseExecutesBeforeEnding",
                0.0f,
                {down(0, 0),
                 [](Input& i) {
                   // One frame gives two changes here: Executing carries the 7,3 and Ended then
                   // carries 0,0, so adding up the deltas counts the last movement once.
                   i.pointerMove({7, 3});
                   i.pointerUp({7, 3});
                 }},
                {"1:Began 0,0 0,0", "2:Executing 7,3 7,3", "2:Ended 0,0 7,3"},
                State::Ended},
        PanCase{"ASecondPanStartsAfresh",
                0.0f,
                {down(0, 0), up(0, 0), {}, down(50, 60), move(55, 60)},
                {"1:Began 0,0 0,0", "2:Ended 0,0 0,0", "4:Began 0,0 50,60", "5:Executing 5,0 55,60"},
                State::Executing},
        // The view drag of one finger while another taps signs.
        PanCase{"FollowsItsOwnFingerWhileAnotherTaps",
                0.0f,
                {down(100, 100), both(move(110, 100), down(500, 500, 2)),
                 both(move(120, 100), both(move(700, 500, 2), up(700, 500, 2))),
                 both(down(600, 600, 2), up(600, 600, 2)), up(120, 100)},
                {"1:Began 0,0 100,100", "2:Executing 10,0 110,100", "3:Executing 10,0 120,100",
                 "5:Ended 0,0 120,100"},
                State::Ended},
        PanCase{"OfTwoFingersDownTogetherTheFirstIsFollowed",
                0.0f,
                {both(down(100, 100, 5), down(300, 300, 2)), both(move(300, 310, 2), move(90, 100, 5))},
                {"1:Began 0,0 100,100", "2:Executing -10,0 90,100"},
                State::Executing},
        // A finger pressing a button is the UI's: the drag waits for a finger of its own.
        PanCase{"AFingerTheUiTookIsLeftAlone",
                0.0f,
                {down(1100, 100), move(1200, 100), both(move(1300, 100), down(50, 50, 3)),
                 both(move(1400, 100), move(60, 50, 3))},
                {"3:Began 0,0 50,50", "4:Executing 10,0 60,50"},
                State::Executing},
        // A pan begins with a press: a finger that went down before stays out of it.
        PanCase{"WhenItsFingerLiftsAnotherHeldFingerDoesNotTakeOver",
                0.0f,
                {down(10, 10), down(50, 50, 1), up(10, 10), move(80, 50, 1), move(90, 50, 1)},
                {"1:Began 0,0 10,10", "3:Ended 0,0 10,10"},
                State::Possible}));

TEST(GestureServiceTest, AFingerAlreadyDownWhenRegisteredStartsNoPan) {
  GestureRig rig(0.0f);
  // The press has to fall in a frame the recogniser does not see; with threshold 0 it would
  // otherwise begin at once.
  rig.gestures->unregisterRecognizer(rig.pan);
  rig.frame(down(0, 0));
  rig.gestures->registerRecognizer(rig.pan);
  rig.frame(move(30, 0));
  rig.frame(up(30, 0));
  EXPECT_TRUE(rig.changes.empty());
}

TEST(GestureServiceTest, RegistrationFollowsTheRecognisersLife) {
  engine::World world;
  Input input;
  world.addSystem(engine::FramePhase::Input, input);
  {
    GestureService gestures(world, input);
    EXPECT_EQ(GestureService::of(world), &gestures);
    {
      PanGestureRecognizer pan;
      gestures.registerRecognizer(pan);
      gestures.registerRecognizer(pan);
      EXPECT_TRUE(gestures.isRegistered(pan));
      EXPECT_EQ(gestures.recognizerCount(), 1u);
    }
    EXPECT_EQ(gestures.recognizerCount(), 0u) << "a destroyed recogniser unregisters itself";
    // Steps with the recogniser gone, so a pointer left behind in the service would be used here.
    world.step(0.016f);

    PanGestureRecognizer kept;
    {
      GestureService other(world, input);
      other.registerRecognizer(kept);
      gestures.registerRecognizer(kept);
      EXPECT_FALSE(other.isRegistered(kept)) << "registering elsewhere moves it";
      // Taken back so that other still holds it when the block ends; otherwise its destructor
      // would have nothing to let go of.
      other.registerRecognizer(kept);
    }
    EXPECT_FALSE(kept.isRegistered()) << "a destroyed service lets go of its recognisers";
    EXPECT_EQ(gestures.recognizerCount(), 0u);
  }
  EXPECT_EQ(GestureService::of(world), nullptr);
  world.removeSystem(input);
}

TEST(GestureServiceTest, UnregisteringDuringAnUpdateStopsTheOtherAtOnce) {
  GestureRig rig(0.0f);
  PanGestureRecognizer second;
  int secondChanges = 0;
  second.onStateChanged.subscribe([&](PanGestureRecognizer&) { ++secondChanges; });
  rig.gestures->registerRecognizer(second);
  // The rig registered pan before second, and this callback drops second while the service is
  // still updating in frame 1. It runs again for Executing in frame 2, when second is already
  // unregistered, so a repeated unregister has to do nothing.
  rig.pan.onStateChanged.subscribe(
      [&](PanGestureRecognizer&) { rig.gestures->unregisterRecognizer(second); });
  rig.frame(down(1, 1));
  rig.frame(move(5, 1));
  EXPECT_EQ(secondChanges, 0);
  EXPECT_FALSE(second.isRegistered());
  EXPECT_EQ(second.state(), State::Possible);
  EXPECT_EQ(rig.changes.size(), 2u);
}

}  // namespace
