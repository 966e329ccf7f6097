/*
 * Maps the time share t of a tween, from 0 to 1, to the share of the way from start to end value.
 * evaluateEase selects the curve and takes amplitude, period, overshoot and flash count from
 * EaseShape. The power, bounce and elastic families derive one direction from the other by
 * mirroring, and their in-out forms join two half-size curves at 0.5. Flash curves reshape the
 * time first and then run a triangle wave over it. The functions keep no state.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float power(float t, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

float inPower(float t, int n) {
  return power(t, n);
}
// The in curve turned by half a circle: for t = 0.5 and n = 2 it gives 1 - 0.25 = 0.75.
float outPower(float t, int n) {
  return 1.0f - power(1.0f - t, n);
}
float inOutPower(float t, int n) {
  // Both halves meet at 0.5. With n = 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 -
  // 0.125 = 0.875.
  if (t < 0.5f) return 0.5f * power(2.0f * t, n);
  return 1.0f - 0.5f * power(2.0f - 2.0f * t, n);
}

float outBounce(float t) {
  // Four arcs of falling parabolas, each a quarter as high as the one before.
  constexpr float k = 7.5625f;
  // k is d squared, so the first arc reaches 1 at t = 1/d. Later arcs are centred by the shift of
  // t: the second is lowest, 0.75, at 1.5/d and back at 1 at its edges, 0.5/d away. Changing one
  // constant alone would make the curve jump.
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

// A decaying sine swing around the end value; `a` is the amplitude, `p` the period.
float outElastic(float t, float a, float p) {
  // The phase shift makes the sine -1/a at t = 0, so the curve starts at 0. It needs a >= 1, since
  // asin gives NaN beyond 1; elasticAmplitude ensures that. At t = 1 a remainder of up to a/1024
  // is left, so callers return the end points themselves.
  const float s = p / (2.0f * kPi) * std::asin(1.0f / a);
  return a * std::exp2(-10.0f * t) * std::sin((t - s) * 2.0f * kPi / p) + 1.0f;
}

float elasticAmplitude(const EaseShape& shape) {
  return shape.amplitude < 1.0f ? 1.0f : shape.amplitude;
}
// A zero or negative period would break the division in outElastic, so it selects the fallback.
float elasticPeriod(const EaseShape& shape, float fallback) {
  return shape.period > 0.0f ? shape.period : fallback;
}

// Triangle wave: `flashes` legs alternating start -> end and end -> start, over the share
// `u` of the tween (already shaped by the in/out variant).
float flash(float u, int flashes) {
  const int n = flashes < 1 ? 1 : flashes;
  const float phase = u * static_cast<float>(n);
  // From u = 1 on the last value is held: an odd count ends on the end value, an even one back at
  // the start.
  if (phase >= static_cast<float>(n)) return n % 2 == 1 ? 1.0f : 0.0f;
  if (phase <= 0.0f) return 0.0f;
  const float leg = std::floor(phase);
  const float f = phase - leg;
  // With 3 flashes and u = 0.4 the phase is 1.2: leg 1 runs backwards, so the result is 1 - 0.2 =
  // 0.8.
  return static_cast<int>(leg) % 2 == 0 ? f : 1.0f - f;
}

// Indexed by the enum value, so the order must match Ease. A surplus name fails to compile, but a
// forgotten one leaves an empty entry at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(Ease::Custom) + 1> kNames = {
    "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",     "OutQuad",
    "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",
    "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",     "OutExpo",
    "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",     "OutBack",
    "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce",   "OutBounce",
    "InOutBounce", "Flash",     "InFlash",    "OutFlash",     "InOutFlash", "Custom",
};

}  // namespace

float evaluateEase(Ease ease, float t, const EaseShape& shape) {
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(kPi * t));
    case Ease::InQuad:
      return inPower(t, 2);
    case Ease::OutQuad:
      return outPower(t, 2);
    case Ease::InOutQuad:
      return inOutPower(t, 2);
    case Ease::InCubic:
      return inPower(t, 3);
    case Ease::OutCubic:
      return outPower(t, 3);
    case Ease::InOutCubic:
      return inOutPower(t, 3);
    case Ease::InQuart:
      return inPower(t, 4);
    case Ease::OutQuart:
      return outPower(t, 4);
    case Ease::InOutQuart:
      return inOutPower(t, 4);
    case Ease::InQuint:
      return inPower(t, 5);
    case Ease::OutQuint:
      return outPower(t, 5);
    case Ease::InOutQuint:
      return inOutPower(t, 5);
    case Ease::InExpo:
      // The formula gives 2^-10 at t = 0, not 0, so the start is pinned.
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case Ease::InCirc:
      // fmax keeps the root real when t lies slightly past 1.
      return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
      return 0.5f * (1.0f + std::sqrt(std::fmax(0.0f, 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t))));
    case Ease::InBack: {
      const float s = shape.overshoot;
      // Dips below 0 first: with s = 2 and t = 0.5 it gives 0.25 * (1.5 - 2) = -0.125.
      return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack: {
      const float s = shape.overshoot;
      const float u = t - 1.0f;
      return 1.0f + u * u * ((s + 1.0f) * u + s);
    }
    case Ease::InOutBack: {
      // Whatever the overshoot, both halves give 0.5 at the middle.
      const float s = shape.overshoot * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * u * u * ((s + 1.0f) * u - s);
      }
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return 1.0f - outElastic(1.0f - t, elasticAmplitude(shape), elasticPeriod(shape, 0.3f));
    case Ease::OutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return outElastic(t, elasticAmplitude(shape), elasticPeriod(shape, 0.3f));
    case Ease::InOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // Each half is a whole elastic curve (in, then out) squeezed into half the time.
      const float a = elasticAmplitude(shape);
      const float p = elasticPeriod(shape, 0.45f);
      if (t < 0.5f) return 0.5f * (1.0f - outElastic(1.0f - 2.0f * t, a, p));
      return 0.5f + 0.5f * outElastic(2.0f * t - 1.0f, a, p);
    }
    case Ease::InBounce:
      return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - outBounce(1.0f - 2.0f * t)) : 0.5f + 0.5f * outBounce(2.0f * t - 1.0f);
    case Ease::Flash:
      return flash(t, shape.flashes);
    case Ease::InFlash:
      // Squaring the time makes the early legs slow and the late ones quick.
      return flash(inPower(t, 2), shape.flashes);
    case Ease::OutFlash:
      return flash(outPower(t, 2), shape.flashes);
    case Ease::InOutFlash:
      return flash(inOutPower(t, 2), shape.flashes);
  }
  // A value that matches no case is treated as linear.
  return t;
}

// The index is not checked, so `ease` must be a real enumerator. The view points to static text.
std::string_view easeName(Ease ease) {
  return kNames[static_cast<std::size_t>(ease)];
}

std::optional<Ease> easeFromName(std::string_view name) {
  // Matches the exact spelling, case included: "linear" finds nothing.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace engine
