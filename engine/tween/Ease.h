#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/InplaceFunction.h"

namespace engine {

// How a tween's progress (0 at its start, 1 at its end) maps to the share of the change shown.
// "In" easings start slowly, "Out" easings end slowly, "InOut" do both. Back overshoots, elastic
// springs past the end, bounce rebounds off it. The flash family swings between start and end a
// given number of times: an odd count ends on the end value, an even count back on the start;
// in-flash speeds the swings up over time, out-flash slows them down, in-out-flash does both.
// Custom uses a caller-supplied curve.
enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  Custom,
};

// The knobs of the easings that have any. Elastic's period is the length of one swing as a share
// of the tween (of each half, in-out); 0 means 0.3 (0.45 in-out).
struct EaseShape {
  float overshoot = 1.70158f;  // back: how far past the end it swings (0: none)
  float amplitude = 1.0f;      // elastic: height of the first swing, at least 1
  float period = 0.0f;         // elastic: see above
  int flashes = 1;             // flash: number of swings between start and end
};

// A custom easing curve: progress in [0, 1] to share of the change.
using EaseCurve = InplaceFunction<float(float)>;

// The eased value of progress `t` in [0, 1]. Every easing maps 0 to 0; every one but the even
// flash counts maps 1 to 1. Custom maps t to itself here (the tween evaluates its own curve).
float evaluateEase(Ease ease, float t, const EaseShape& shape = {});

// Names as written in content files: "Linear", "OutQuad", "InOutElastic", "Flash", ...
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace engine
