/*
 * Renders layers sample by sample into a float buffer and converts that to 16 bits. render() sizes
 * the buffer and calls mixLayer() for each layer, which runs the oscillator, then the filters,
 * then the envelope, and adds the result. Oscillator phases, noise and filter memory belong to one
 * layer and start afresh for the next. Scaling waits until the layers are all in, since the peak
 * of the mix is not known before.
 */
#include "tools/soundgen/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Deterministic white noise in [-1, 1].
class Noise {
 public:
  // A xorshift state of 0 would stay 0 for good, so seed 0 is replaced by 1.
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The state runs from 1 to 4294967295; half of that maximum as divisor maps it onto -1 to 1.
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  std::uint32_t state_;
};

double waveAt(Wave wave, double phase, Noise& noise) {
  // floor() also wraps negative phases, which modulation can cause: -0.25 becomes 0.75.
  const double cycle = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * cycle);
    case Wave::Square:
      return cycle < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle:
      return 1.0 - 4.0 * std::abs(cycle - 0.5);
    case Wave::Saw:
      return 2.0 * cycle - 1.0;
    case Wave::Noise:
      return noise.next();
  }
  return 0.0;
}

// The layer's wave at `phase` (in cycles), summed over its partials when it has some.
double toneAt(const Layer& layer, double phase, Noise& noise) {
  if (layer.partials.empty()) return waveAt(layer.wave, phase, noise);
  double sum = 0.0;
  double gains = 0.0;
  for (const Partial& partial : layer.partials) {
    // The phase has to come in unwrapped: at ratio 1.5, a phase reset at each cycle would make the
    // partial jump.
    sum += partial.gain * waveAt(layer.wave, phase * partial.ratio, noise);
    gains += partial.gain;
  }
  // With gains of at least 0, the division keeps the tone within -1 to 1 however many partials
  // there are.
  return gains > 0.0 ? sum / gains : 0.0;
}

// Attack, release, decay and tremolo multiply, so they may overlap in a short layer.
double envelopeAt(const Layer& layer, double t) {
  double e = 1.0;
  if (layer.attack > 0.0f && t < layer.attack) e *= t / layer.attack;
  const double untilEnd = layer.length - t;
  if (layer.release > 0.0f && untilEnd < layer.release) e *= std::max(untilEnd, 0.0) / layer.release;
  if (layer.decay > 0.0f) e *= std::exp(-t / layer.decay);
  const Wobble& tremolo = layer.tremolo;
  if (tremolo.depth > 0.0f) e *= 1.0 - tremolo.depth * 0.5 * (1.0 + std::sin(kTwoPi * tremolo.rate * t));
  return e;
}

// `from` at the start of the layer, `to` at its end, in between an exponential glide.
double sweepAt(double from, double to, double t, double length) {
  // Equal steps in time give equal ratios: from 400 to 100, halfway is 400 * 0.25^0.5 = 200.
  return from == to ? from : from * std::pow(to / from, t / length);
}

// A resonant band-pass (biquad with unity gain at its centre) whose centre may move every sample:
// the peaks that make a tone sound like a vowel.
class BandPass {
 public:
  static constexpr double kQ = 6.0;

  double process(double x, double centre, double rate) {
    // The centre is held below half the sample rate, the highest frequency the samples can carry.
    const double w = kTwoPi * std::min(centre, 0.45 * rate) / rate;
    const double alpha = std::sin(w) / (2.0 * kQ);
    const double a0 = 1.0 + alpha;
    const double y = (alpha * x - alpha * x2_ + 2.0 * std::cos(w) * y1_ - (1.0 - alpha) * y2_) / a0;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// One layer's signal chain after the oscillator: formants, low-pass, high-pass.
class Filters {
 public:
  // Without a low-pass the coefficient is 1, which makes low_ follow the input at once. The layer
  // is kept by reference and must outlive the filters.
  Filters(const Layer& layer, double rate)
      : layer_(layer),
        rate_(rate),
        lowpass_(layer.lowpass > 0.0f ? 1.0 - std::exp(-kTwoPi * layer.lowpass / rate) : 1.0),
        highpass_(layer.highpass > 0.0f ? 1.0 / (1.0 + kTwoPi * layer.highpass / rate) : 0.0),
        formants_(layer.formants.size()) {}

  double process(double x, double t) {
    if (!formants_.empty()) {
      double voiced = 0.0;
      for (std::size_t i = 0; i < formants_.size(); ++i) {
        const Sweep& f = layer_.formants[i];
        voiced += formants_[i].process(x, sweepAt(f.from, f.to, t, layer_.length), rate_);
      }
      x = voiced;
    }
    low_ += lowpass_ * (x - low_);
    if (layer_.highpass <= 0.0f) return low_;
    high_ = highpass_ * (high_ + low_ - lastLow_);
    lastLow_ = low_;
    return high_;
  }

 private:
  const Layer& layer_;
  double rate_;
  double lowpass_;
  double highpass_;
  std::vector<BandPass> formants_;
  double low_ = 0.0, high_ = 0.0, lastLow_ = 0.0;
};

}  // namespace

void Synthesizer::mixLayer(const Layer& layer, std::vector<float>& mix) const {
  const double rate = book_.sampleRate;
  const auto first = static_cast<std::size_t>(std::lround(layer.start * rate));
  const auto count = static_cast<std::size_t>(std::lround(layer.length * rate));
  Noise noise(layer.seed);
  Filters filters(layer, rate);
  double phase = 0.0;
  double modulatorPhase = 0.0;
  // Start and length are rounded apart from the total, so the last sample can fall past the mix:
  // 1.5 + 1.5 samples round to 2 + 2, but the total is 3.
  for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double frequency = sweepAt(layer.frequencyFrom, layer.frequencyTo, t, layer.length);
    if (layer.vibrato.depth > 0.0f)
      frequency *= 1.0 + layer.vibrato.depth * std::sin(kTwoPi * layer.vibrato.rate * t);
    // fmIndex is in radians and the phase in cycles, hence the division.
    const double modulation =
        layer.fmRatio > 0.0f ? layer.fmIndex * std::sin(kTwoPi * modulatorPhase) / kTwoPi : 0.0;
    const double signal = filters.process(toneAt(layer, phase + modulation, noise), t);
    mix[first + i] += static_cast<float>(signal * envelopeAt(layer, t) * layer.gain);
    // Adding up the frequency step by step keeps the wave continuous while the pitch glides or
    // wobbles.
    phase += frequency / rate;
    modulatorPhase += frequency * layer.fmRatio / rate;
  }
}

std::vector<std::int16_t> Synthesizer::render(const SoundRecipe& sound) const {
  float seconds = 0.0f;
  for (const Layer& layer : sound.layers) seconds = std::max(seconds, layer.start + layer.length);
  std::vector<float> mix(static_cast<std::size_t>(std::lround(seconds * book_.sampleRate)), 0.0f);
  for (const Layer& layer : sound.layers) mixLayer(layer, mix);

  float peak = 0.0f;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  // -3 dB gives 0.708 * 32767, about 23197.
  const double target = std::pow(10.0, book_.peakDb / 20.0) * 32767.0;
  // A silent mix has no peak to divide by and stays silent.
  const double scale = peak > 0.0f ? target / peak : 0.0;
  std::vector<std::int16_t> samples(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(mix[i] * scale));
  return samples;
}

}  // namespace soundgen
