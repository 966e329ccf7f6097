#include "engine/render/RenderScaleGovernor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using engine::RenderScaleGovernor;

constexpr double kBudget = 1000.0 / 60.0;

// What `frames` frames chose, each taking `frameTime(scale, frame)` at the scale it was drawn at.
struct Played {
  float last = 1.0f;
  int changes = 0;
  int framesAtFullScale = 0;
};

Played play(RenderScaleGovernor& governor, int frames, const std::function<double(float, int)>& frameTime) {
  Played run;
  float scale = governor.scale();
  for (int i = 0; i < frames; ++i) {
    const float next = governor.frame(frameTime(scale, i));
    if (next != scale) ++run.changes;
    if (scale == 1.0f) ++run.framesAtFullScale;
    scale = next;
  }
  run.last = scale;
  return run;
}

// A device whose frames cost `fullScaleMs` at full scale and shrink with the pixels drawn.
std::function<double(float, int)> device(double fullScaleMs) {
  return [fullScaleMs](float scale, int) { return fullScaleMs * scale * scale; };
}

TEST(RenderScaleGovernorTest, FramesWithinTheBudgetKeepFullScaleWhateverTheirSpikes) {
  struct Case {
    const char* what;
    std::function<double(float, int)> frameTime;
  };
  for (const Case& c :
       {Case{"steady", device(15.0)},
        Case{"a map loading now and then", [](float, int i) { return i % 200 == 0 ? 800.0 : 15.0; }},
        Case{"a few long frames in every window", [](float, int i) { return i % 30 < 10 ? 40.0 : 16.0; }}}) {
    SCOPED_TRACE(c.what);
    RenderScaleGovernor governor(kBudget);
    const Played run = play(governor, 5000, c.frameTime);
    EXPECT_EQ(run.changes, 0);
    EXPECT_EQ(run.last, 1.0f);
  }
}

TEST(RenderScaleGovernorTest, LongFramesStepCoarserAWindowAtATimeDownToTheCoarsest) {
  RenderScaleGovernor governor(kBudget);
  std::vector<float> seen;
  for (int i = 0; i < RenderScaleGovernor::kWindow * 6; ++i) {
    const float scale = governor.frame(100.0);
    if (seen.empty() || seen.back() != scale) seen.push_back(scale);
  }
  const std::vector<float> expected(RenderScaleGovernor::kScales.begin(), RenderScaleGovernor::kScales.end());
  EXPECT_EQ(seen, expected);
}

TEST(RenderScaleGovernorTest, ADeviceOnTheEdgeSettlesWithoutFlickering) {
  // 22 ms at full scale: too long; 14 ms at 0.8. Each try of full scale fails and is taken back,
  // and the waits between tries double.
  RenderScaleGovernor governor(kBudget);
  const int frames = 60 * 60 * 5;  // five minutes
  const Played run = play(governor, frames, device(22.0));
  EXPECT_EQ(run.last, 0.8f);
  EXPECT_LE(run.changes, 1 + 2 * 6) << "the step down, then at most six tries, each up and back";
  EXPECT_LT(run.framesAtFullScale, frames / 50);
}

TEST(RenderScaleGovernorTest, FullScaleComesBackWhenFramesGetFast) {
  RenderScaleGovernor governor(kBudget);
  play(governor, 600, device(100.0));
  ASSERT_EQ(governor.scale(), 0.5f);
  const Played run = play(governor, RenderScaleGovernor::kFirstWait * 4, device(10.0));
  EXPECT_EQ(run.last, 1.0f);
  EXPECT_EQ(run.changes, 3) << "one step at a time";
}

}  // namespace
