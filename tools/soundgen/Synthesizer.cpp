#include "tools/soundgen/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Deterministic white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  std::uint32_t state_;
};

double waveAt(Wave wave, double phase, Noise& noise) {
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

double envelopeAt(const Layer& layer, double t) {
  double e = 1.0;
  if (layer.attack > 0.0f && t < layer.attack) e *= t / layer.attack;
  const double untilEnd = layer.length - t;
  if (layer.release > 0.0f && untilEnd < layer.release) e *= std::max(untilEnd, 0.0) / layer.release;
  if (layer.decay > 0.0f) e *= std::exp(-t / layer.decay);
  return e;
}

}  // namespace

void Synthesizer::mixLayer(const Layer& layer, std::vector<float>& mix) const {
  const double rate = book_.sampleRate;
  const auto first = static_cast<std::size_t>(std::lround(layer.start * rate));
  const auto count = static_cast<std::size_t>(std::lround(layer.length * rate));
  const double glide = std::log(static_cast<double>(layer.frequencyTo) / layer.frequencyFrom);
  const double smoothing = layer.lowpass > 0.0f ? 1.0 - std::exp(-kTwoPi * layer.lowpass / rate) : 1.0;
  Noise noise(layer.seed);
  double phase = 0.0;
  double filtered = 0.0;
  for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double frequency = layer.frequencyFrom * std::exp(glide * t / layer.length);
    filtered += smoothing * (waveAt(layer.wave, phase, noise) - filtered);
    mix[first + i] += static_cast<float>(filtered * envelopeAt(layer, t) * layer.gain);
    phase += frequency / rate;
  }
}

std::vector<std::int16_t> Synthesizer::render(const SoundRecipe& sound) const {
  float seconds = 0.0f;
  for (const Layer& layer : sound.layers) seconds = std::max(seconds, layer.start + layer.length);
  std::vector<float> mix(static_cast<std::size_t>(std::lround(seconds * book_.sampleRate)), 0.0f);
  for (const Layer& layer : sound.layers) mixLayer(layer, mix);

  float peak = 0.0f;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  const double target = std::pow(10.0, book_.peakDb / 20.0) * 32767.0;
  const double scale = peak > 0.0f ? target / peak : 0.0;
  std::vector<std::int16_t> samples(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(mix[i] * scale));
  return samples;
}

}  // namespace soundgen
