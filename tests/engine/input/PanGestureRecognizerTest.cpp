/*
 * Drives a pan recogniser with pointer events through a World, an Input and a GestureService, and
 * compares the state changes it raises. Events enter the Input before each step; during the step
 * the service passes the finger's state to its registered recognisers, whose onStateChanged
 * callback GestureRig writes down as text. The parameterised cases check the order of states, the
 * deltas and the threshold. The remaining tests cover registration: late, repeated, moved between
 * services, or ended from inside a callback.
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
  // Reached just for a value outside the enumerators, as each case above returns.
  return "?";
}

// A world with an input and a gesture service; every state change of `pan` is written down as
// "frame:State delta focus".
class GestureRig {
 public:
  // The input joins the world before the service that reads it is built, and the destructor takes
  // them down in the opposite order.
  explicit GestureRig(float threshold) : pan(threshold) {
    world.addSystem(engine::FramePhase::Input, input);
    gestures = std::make_unique<GestureService>(world, input);
    gestures->registerRecognizer(pan);
    // The callback captures this, so a rig has to stay where it was built. The frame count in
    // front of each line shows in which step a change came.
    pan.onStateChanged.subscribe([this](PanGestureRecognizer& p) {
      std::ostringstream line;
      line << world.time().frameCount() << ":" << nameOf(p.state()) << " " << p.deltaTranslation().x << ","
           << p.deltaTranslation().y << " " << p.focus().x << "," << p.focus().y;
      changes.push_back(line.str());
    });
  }
  ~GestureRig() {
    // The service was given both world and input, so it goes first, while they and the recogniser
    // are still alive.
    gestures.reset();
    world.removeSystem(input);
  }
  void frame(const std::function<void(Input&)>& feed = {}) {
    if (feed) feed(input);
    world.step(1.0f / 60.0f);
  }

  engine::World world;
  Input input;
  std::unique_ptr<GestureService> gestures;
  PanGestureRecognizer pan;
  std::vector<std::string> changes;
};

struct PanCase {
  const char* name;
  float threshold;
  // One entry per frame; an empty function is a frame in which nothing happens.
  std::vector<std::function<void(Input&)>> frames;
  std::vector<std::string> changes;
  // State after the last frame, kept apart because the return from Ended to Possible raises no
  // change and so leaves no line in the log.
  State finalState;
};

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

// The coordinates are captured by value, as the returned function runs long after this call has
// ended.
auto down(float x, float y) {
  return [=](Input& i) { i.pointerDown({x, y}); };
}
auto move(float x, float y) {
  return [=](Input& i) { i.pointerMove({x, y}); };
}
auto up(float x, float y) {
  return [=](Input& i) { i.pointerUp({x, y}); };
}

// In the first case frames 2 and 4 bring no movement and no line, and frame 3 reports (15,18) -
// (10,20) = 5,-2. In the second, frame 2 is 10 pixels from the press, below the threshold of 20;
// frame 3 is 20 away and begins with the whole offset 0,20, so no movement is lost. Cases that
// stop on the release frame finish as Ended; one more frame brings the state back to Possible.
INSTANTIATE_TEST_SUITE_P(
    Pan, PanTest,
    ::testing::Values(PanCase{"ThresholdZeroBeginsOnTheFrameOfThePress",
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
                                 // One frame has to give two changes here. Ending directly would
                                 // lose the last 7,3 of movement.
                                 i.pointerMove({7, 3});
                                 i.pointerUp({7, 3});
                               }},
                              {"1:Began 0,0 0,0", "2:Executing 7,3 7,3", "2:Ended 0,0 7,3"},
                              State::Ended},
                      PanCase{"ASecondPanStartsAfresh",
                              0.0f,
                              {down(0, 0), up(0, 0), {}, down(50, 60), move(55, 60)},
                              {"1:Began 0,0 0,0", "2:Ended 0,0 0,0", "4:Began 0,0 50,60",
                               "5:Executing 5,0 55,60"},
                              State::Executing}));

TEST(GestureServiceTest, AFingerAlreadyDownWhenRegisteredStartsNoPan) {
  GestureRig rig(0.0f);
  // Taken out before the press and put back while the finger is down. Even with a threshold of 0
  // no pan may start, because the recogniser did not see the press.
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
      // Registering twice must keep a single entry, or the recogniser would be updated twice per
      // frame.
      gestures.registerRecognizer(pan);
      EXPECT_TRUE(gestures.isRegistered(pan));
      EXPECT_EQ(gestures.recognizerCount(), 1u);
    }
    EXPECT_EQ(gestures.recognizerCount(), 0u) << "a destroyed recogniser unregisters itself";
    // Steps the service once after its recogniser is gone, which would touch a dead object if an
    // entry had stayed behind.
    world.step(0.016f);

    PanGestureRecognizer kept;
    {
      GestureService other(world, input);
      other.registerRecognizer(kept);
      gestures.registerRecognizer(kept);
      EXPECT_FALSE(other.isRegistered(kept)) << "registering elsewhere moves it";
      // Moves it back to the inner service, so that closing this scope destroys a service that
      // still holds a recogniser.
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
  // The rig's recogniser was registered first, so its Began in frame 1 removes the second one
  // before that one has had its turn. The service has to cope with its list changing while it
  // walks through it.
  rig.pan.onStateChanged.subscribe(
      [&](PanGestureRecognizer&) { rig.gestures->unregisterRecognizer(second); });
  rig.frame(down(1, 1));
  rig.frame(move(5, 1));
  EXPECT_EQ(secondChanges, 0);
  EXPECT_FALSE(second.isRegistered());
  EXPECT_EQ(second.state(), State::Possible);
  // Began and Executing: the recogniser whose callback did the removal carries on as usual.
  EXPECT_EQ(rig.changes.size(), 2u);
}

}  // namespace
