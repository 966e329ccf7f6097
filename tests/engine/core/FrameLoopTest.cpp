/*
 * Steps a World by hand and checks what a frame does: the order of systems and component hooks,
 * the number of fixed steps a frame delta yields, and how time scale and holds act on the clock.
 * The recorder system and the probe component both append to one shared list, so the order test
 * clears it before each frame it compares. The other tests read the probe's counters or the
 * world's clock instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace {

using engine::FramePhase;
using engine::World;

std::vector<std::string> g_order;

class PhaseRecorder : public engine::FrameSystem {
 public:
  void tick(World&, FramePhase phase) override {
    // Indexed by the numeric value of the phase, so the strings must stand in the order of the
    // enumerators; a phase added in the middle would shift the names after it.
    static const char* names[] = {"input", "physics", "tweens", "animation", "render", "audio"};
    g_order.emplace_back(names[static_cast<int>(phase)]);
  }
};

class Probe : public engine::Behaviour {
  ENGINE_COMPONENT(Probe)

 public:
  int fixedSteps = 0;
  float fixedDelta = 0.0f;
  void start() override {
    // Started in the first frame, a timer of zero delay still fires in the next one: "timer" is
    // absent from the first expected list and follows "update" in the second.
    startTimer(0.0f, [] { g_order.emplace_back("timer"); });
  }
  void fixedUpdate() override {
    ++fixedSteps;
    // Inside this hook deltaTime() is the length of the fixed step, 0.02, whatever delta the frame
    // was given.
    fixedDelta = time().deltaTime();
    g_order.emplace_back("fixed");
  }
  void update() override { g_order.emplace_back("update"); }
  void lateUpdate() override { g_order.emplace_back("late"); }
  void onDestroy() override { g_order.emplace_back("destroy"); }
};

TEST(FrameLoopTest, PhasesRunInOrder) {
  g_order.clear();
  World world;
  PhaseRecorder recorder;
  for (FramePhase p : {FramePhase::Input, FramePhase::FixedStep, FramePhase::Tweens, FramePhase::Animation,
                       FramePhase::Render, FramePhase::Audio}) {
    world.addSystem(p, recorder);
  }
  auto& probe = world.createGameObject("p").addComponent<Probe>();
  // A delta of 0.02 fills exactly one fixed step, so "fixed" and "physics" appear once.
  world.step(0.02f);
  EXPECT_EQ(g_order, (std::vector<std::string>{"input", "fixed", "physics", "update", "tweens", "animation",
                                               "late", "render", "audio"}));
  g_order.clear();
  world.step(0.02f);
  EXPECT_EQ(g_order, (std::vector<std::string>{"input", "fixed", "physics", "update", "timer", "tweens",
                                               "animation", "late", "render", "audio"}));
  g_order.clear();
  // This timer logs nothing itself; its effect is that "destroy" stands where "late" stood before.
  probe.startTimer(0.0f, [&] { world.destroy(probe.gameObject()); });
  world.step(0.02f);
  EXPECT_EQ(g_order, (std::vector<std::string>{"input", "fixed", "physics", "update", "tweens", "animation",
                                               "destroy", "render", "audio"}))
      << "destroyed by a timer: no late update, destruction before rendering";
}

struct StepCase {
  float frameDelta;
  int frames;
  float timeScale;
  // The total over all frames of the case, not per frame.
  int expectedFixedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, AccumulatorRunsFiftyStepsPerScaledSecond) {
  const StepCase c = GetParam();
  World world;
  auto& probe = world.createGameObject("p").addComponent<Probe>();
  world.time().setTimeScale(c.timeScale);
  // The accumulator is fed scaled time: 60 frames of 1/60 s at scale 0.5 make 0.5 s, and 0.5 /
  // 0.02 = 25 steps.
  for (int i = 0; i < c.frames; ++i) world.step(c.frameDelta);
  EXPECT_EQ(probe.fixedSteps, c.expectedFixedSteps);
  // With time frozen no fixed step runs and fixedDelta keeps its initial 0, so there is nothing to
  // compare.
  if (probe.fixedSteps > 0) {
    EXPECT_FLOAT_EQ(probe.fixedDelta, 0.02f);
  }
}

// By length alone 0.3 s would fill 15 steps and 5 s would fill 250; both expect 8, the most a
// single frame runs.
INSTANTIATE_TEST_SUITE_P(Cases, FixedStepTest,
                         ::testing::Values(StepCase{1.0f / 60, 60, 1.0f, 50},  // 60 fps
                                           StepCase{1.0f / 30, 30, 1.0f, 50},  // 30 fps
                                           StepCase{1.0f / 60, 60, 0.5f, 25},  // slow motion
                                           StepCase{1.0f / 60, 60, 0.0f, 0},   // frozen
                                           StepCase{0.3f, 1, 1.0f, 8},         // capped per frame
                                           StepCase{5.0f, 1, 1.0f, 8}));       // clamped long frame

TEST(FrameLoopTest, TimeScaleAffectsScaledTimeOnly) {
  World world;
  world.time().setTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) world.step(0.1f);
  EXPECT_DOUBLE_EQ(world.time().time(), 0.0);
  EXPECT_NEAR(world.time().unscaledTime(), 1.0, 1e-5);
  EXPECT_EQ(world.time().frameCount(), 10);
}

// A hold freezes scaled time whatever the scale, and the scale set meanwhile (a panel saving and
// restoring it) is the one that runs again once every hold is released.
TEST(FrameLoopTest, AHoldFreezesScaledTimeUntilEachHoldIsReleased) {
  World world;
  auto& probe = world.createGameObject("p").addComponent<Probe>();
  // Holds are counted, so two of them need two releases; a plain flag would let time run after the
  // first.
  world.time().hold();
  world.time().hold();
  world.time().setTimeScale(0.5f);
  for (int i = 0; i < 10; ++i) world.step(0.1f);
  EXPECT_DOUBLE_EQ(world.time().time(), 0.0);
  EXPECT_EQ(probe.fixedSteps, 0);
  world.time().release();
  world.step(0.1f);
  EXPECT_DOUBLE_EQ(world.time().time(), 0.0) << "one hold is left";
  world.time().release();
  // The count must stop at zero. If it went to -1, the hold() near the end would only bring it
  // back to 0 and time would run on.
  world.time().release();  // one release too many changes nothing
  EXPECT_FALSE(world.time().held());
  // The first frame that counts: 0.1 s at the scale of 0.5 set during the hold gives 0.05 s, and
  // the eleven held frames add nothing.
  world.step(0.1f);
  EXPECT_NEAR(world.time().time(), 0.05, 1e-6);
  EXPECT_FLOAT_EQ(world.time().timeScale(), 0.5f);
  world.time().hold();
  world.step(0.1f);
  EXPECT_NEAR(world.time().time(), 0.05, 1e-6) << "a hold after too many releases still holds";
}

}  // namespace
