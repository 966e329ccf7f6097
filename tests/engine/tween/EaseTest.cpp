/*
 * Compares easing curves with values known in advance and checks how flash count, overshoot,
 * amplitude and period change them. A table drives one parameterised test for the curves in their
 * default shape; a second table covers swings of the flash curve. The remaining tests compare
 * curves with each other or sample them, and check that names convert to easings and back.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

using engine::Ease;
using engine::EaseShape;
using engine::evaluateEase;

// One row per easing, evaluated with the default shape. The extra point `probeT` tells apart
// curves that agree at one half: InOutSine and InOutQuad both give 0.5 there, but 0.1464466 and
// 0.125 at 0.25.
struct EaseCase {
  Ease ease;
  float atHalf;
  float probeT;
  float atProbe;
};

// Values at 0.5 and at one more point, worked out by hand from each curve's definition.
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f, 0.25f, 0.25f},
    {Ease::InSine, 0.2928932f, 0.25f, 0.0761205f},
    {Ease::OutSine, 0.7071068f, 0.25f, 0.3826834f},
    {Ease::InOutSine, 0.5f, 0.25f, 0.1464466f},
    {Ease::InQuad, 0.25f, 0.25f, 0.0625f},
    {Ease::OutQuad, 0.75f, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.5f, 0.25f, 0.125f},
    {Ease::InCubic, 0.125f, 0.25f, 0.015625f},
    {Ease::OutCubic, 0.875f, 0.25f, 0.578125f},
    {Ease::InOutCubic, 0.5f, 0.25f, 0.0625f},
    {Ease::InQuart, 0.0625f, 0.25f, 0.00390625f},
    {Ease::OutQuart, 0.9375f, 0.25f, 0.68359375f},
    {Ease::InOutQuart, 0.5f, 0.25f, 0.03125f},
    {Ease::InQuint, 0.03125f, 0.25f, 0.0009765625f},
    {Ease::OutQuint, 0.96875f, 0.25f, 0.7626953f},
    {Ease::InOutQuint, 0.5f, 0.25f, 0.015625f},
    {Ease::InExpo, 0.03125f, 0.25f, 0.0055243f},
    {Ease::OutExpo, 0.96875f, 0.25f, 0.8232233f},
    {Ease::InOutExpo, 0.5f, 0.25f, 0.015625f},
    {Ease::InCirc, 0.1339746f, 0.25f, 0.0317542f},
    {Ease::OutCirc, 0.8660254f, 0.25f, 0.6614378f},
    {Ease::InOutCirc, 0.5f, 0.25f, 0.0669873f},
    {Ease::InBack, -0.0876975f, 0.25f, -0.0641366f},
    {Ease::OutBack, 1.0876975f, 0.75f, 1.0641366f},
    {Ease::InOutBack, 0.5f, 0.25f, -0.0996818f},
    {Ease::InElastic, -0.015625f, 0.5f, -0.015625f},
    {Ease::OutElastic, 1.015625f, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.5f, 0.75f, 0.9880306f},
    {Ease::InBounce, 0.234375f, 0.25f, 0.0273438f},
    {Ease::OutBounce, 0.765625f, 0.25f, 0.4726563f},
    {Ease::InOutBounce, 0.5f, 0.25f, 0.1171875f},
    {Ease::Flash, 0.5f, 0.25f, 0.25f},
    {Ease::InFlash, 0.25f, 0.25f, 0.0625f},
    {Ease::OutFlash, 0.75f, 0.25f, 0.4375f},
    {Ease::InOutFlash, 0.5f, 0.25f, 0.125f},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EaseCase. Without it a failure would show the row as raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << engine::easeName(c.ease);
}

class EaseCurveTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurveTest, StartsAtZeroEndsAtOneAndPassesItsKnownValues) {
  const EaseCase& c = GetParam();
  EXPECT_FLOAT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
  // An absolute tolerance, because the expected values are rounded to about seven decimals.
  EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.atHalf, 2e-6f);
  EXPECT_NEAR(evaluateEase(c.ease, c.probeT), c.atProbe, 2e-6f);
}

INSTANTIATE_TEST_SUITE_P(AllCurves, EaseCurveTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EaseCase>& row) {
                           return std::string(engine::easeName(row.param.ease));
                         });

TEST(EaseTest, EveryEasingHasARowInTheTable) {
  // Relies on Custom coming right after the last easing in the table: enumerators count from 0, so
  // its value equals the number of easings before it. A new easing placed before Custom fails here
  // until it gets a row.
  EXPECT_EQ(std::size(kCases), static_cast<std::size_t>(Ease::Custom));
}

struct FlashCase {
  int flashes;
  float t;
  float expected;
};

void PrintTo(const FlashCase& c, std::ostream* os) {
  *os << c.flashes << " flashes at " << c.t;
}

class FlashTest : public ::testing::TestWithParam<FlashCase> {};

// Each flash is one leg between start and end: odd counts end on the end value, even counts
// back on the start.
TEST_P(FlashTest, SwingsBetweenStartAndEnd) {
  // With 3 flashes each leg takes a third of the time. At t = 0.5 the curve has finished the first
  // leg up and is halfway through the second one back, so it gives 0.5; at t = 1 the third leg has
  // brought it up to 1.
  const FlashCase& c = GetParam();
  EaseShape shape;
  shape.flashes = c.flashes;
  EXPECT_NEAR(evaluateEase(Ease::Flash, c.t, shape), c.expected, 1e-6f);
}

// With 4 flashes a leg lasts 0.25: t = 0.125 is halfway up the first, t = 0.5 ends the second back
// at 0, and t = 0.75 ends the third at 1. With 8, t = 0.0625 is half of the first leg.
INSTANTIATE_TEST_SUITE_P(Counts, FlashTest,
                         ::testing::Values(FlashCase{2, 0.25f, 0.5f}, FlashCase{2, 0.5f, 1.0f},
                                           FlashCase{2, 1.0f, 0.0f}, FlashCase{3, 1.0f / 3.0f, 1.0f},
                                           FlashCase{3, 0.5f, 0.5f}, FlashCase{3, 1.0f, 1.0f},
                                           FlashCase{4, 0.125f, 0.5f}, FlashCase{4, 0.75f, 1.0f},
                                           FlashCase{4, 0.5f, 0.0f}, FlashCase{4, 1.0f, 0.0f},
                                           FlashCase{8, 1.0f, 0.0f}, FlashCase{8, 0.0625f, 0.5f}));

TEST(EaseTest, InFlashSpeedsUpAndOutFlashSlowsDown) {
  EaseShape shape;
  shape.flashes = 4;
  // The first swing peaks at a quarter of the shaped time: in-flash reaches it late, out-flash early.
  EXPECT_NEAR(evaluateEase(Ease::InFlash, 0.5f, shape), 1.0f, 1e-6f);
  // In-flash shapes time as t², so 0.5 becomes 0.25. Out-flash uses 1 - (1 - t)², which reaches
  // 0.25 at t = 1 - √0.75, about 0.134.
  EXPECT_NEAR(evaluateEase(Ease::OutFlash, 1.0f - std::sqrt(0.75f), shape), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(evaluateEase(Ease::InOutFlash, 1.0f, shape), 0.0f);
}

TEST(EaseTest, BackOvershootIsAdjustable) {
  EaseShape none;
  // Without overshoot the back formula t²((s + 1)t - s) shrinks to t³, which is why the cubic
  // curves serve as the reference.
  none.overshoot = 0.0f;
  EaseShape strong;
  strong.overshoot = 3.0f;
  for (float t : {0.2f, 0.5f, 0.8f}) {
    EXPECT_NEAR(evaluateEase(Ease::InBack, t, none), evaluateEase(Ease::InCubic, t), 1e-6f);
    EXPECT_NEAR(evaluateEase(Ease::OutBack, t, none), evaluateEase(Ease::OutCubic, t), 1e-6f);
  }
  // By the usual back formula an overshoot of 3 gives about 1.162 at 0.7, against about 1.080 for
  // the default.
  EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f, strong), evaluateEase(Ease::OutBack, 0.7f));
}

TEST(EaseTest, ElasticAmplitudeAndPeriodShapeTheSwing) {
  // Highest value over 999 evenly spaced points; both ends are left out, as the curve is fixed
  // there.
  const auto peak = [](const EaseShape& shape) {
    float best = 0.0f;
    for (int i = 1; i < 1000; ++i)
      best = std::max(best, evaluateEase(Ease::OutElastic, static_cast<float>(i) / 1000.0f, shape));
    return best;
  };
  // Counts how often the curve passes the end value 1, by comparing each sample with the one
  // before it. More crossings mean faster swings, whatever their height.
  const auto crossings = [](const EaseShape& shape) {
    int n = 0;
    for (int i = 1; i < 1000; ++i) {
      const bool above = evaluateEase(Ease::OutElastic, static_cast<float>(i) / 1000.0f, shape) > 1.0f;
      const bool wasAbove = evaluateEase(Ease::OutElastic, static_cast<float>(i - 1) / 1000.0f, shape) > 1.0f;
      if (above != wasAbove) ++n;
    }
    return n;
  };
  EaseShape plain;
  EaseShape high;
  high.amplitude = 2.0f;
  EaseShape quick;
  quick.period = 0.1f;
  EXPECT_GT(peak(high), peak(plain) + 0.1f);
  // A shorter period fits more swings into the same time. Asking for more than double, not an
  // exact count, keeps the check independent of where the samples fall.
  EXPECT_GT(crossings(quick), 2 * crossings(plain));
  // An amplitude below 1 would not reach the end value on the first swing; it counts as 1.
  EaseShape low;
  low.amplitude = 0.5f;
  EXPECT_FLOAT_EQ(evaluateEase(Ease::OutElastic, 0.3f, low), evaluateEase(Ease::OutElastic, 0.3f, plain));
}

TEST(EaseTest, NamesRoundTrip) {
  // The upper bound is inclusive, so Custom must have a name that converts back as well.
  for (int i = 0; i <= static_cast<int>(Ease::Custom); ++i) {
    const auto ease = static_cast<Ease>(i);
    EXPECT_EQ(engine::easeFromName(engine::easeName(ease)), ease) << engine::easeName(ease);
  }
  EXPECT_EQ(engine::easeFromName("OutQuad"), Ease::OutQuad);
  // Names are matched with exact case, and an unknown or empty name gives nullopt instead of a
  // default easing.
  EXPECT_EQ(engine::easeFromName("outquad"), std::nullopt);
  EXPECT_EQ(engine::easeFromName(""), std::nullopt);
}

}  // namespace
