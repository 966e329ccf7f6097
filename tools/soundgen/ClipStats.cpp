/*
 * Measures a clip's level and spectrum. Peak and RMS come from one pass over the samples; for the
 * centroid the clip is cut into frames, each frame's spectrum is added into two running sums, and
 * these are divided at the end. Loud frames therefore weigh more than quiet ones.
 */
#include "tools/soundgen/ClipStats.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace soundgen {

namespace {

// Must stay a power of two for transform().
constexpr std::size_t kFrame = 1024;
// The most negative sample, -32768, gives exactly 1.0, or 0 dB.
constexpr double kFullScale = 32768.0;

double decibels(double level) {
  return level > 0.0 ? std::max(20.0 * std::log10(level), -120.0) : -120.0;
}

// In-place radix-2 Fourier transform; the size is a power of two.
void transform(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  // Puts the entries in bit-reversed order, counting j up from the top bit; the test i < j swaps a
  // pair just once.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t width = 2; width <= n; width <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(width));
    for (std::size_t start = 0; start < n; start += width) {
      std::complex<double> turn(1.0, 0.0);
      for (std::size_t k = 0; k < width / 2; ++k) {
        const std::complex<double> odd = x[start + k + width / 2] * turn;
        x[start + k + width / 2] = x[start + k] - odd;
        x[start + k] += odd;
        turn *= step;
      }
    }
  }
}

// Adds the power spectrum of one Hann-windowed frame, bin by bin, to `weighted` (power times
// frequency) and `total` (power).
void addFrame(const std::int16_t* frame, int sampleRate, double& weighted, double& total) {
  std::vector<std::complex<double>> bins(kFrame);
  for (std::size_t n = 0; n < kFrame; ++n) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / kFrame);
    bins[n] = hann * frame[n] / kFullScale;
  }
  transform(bins);
  // Bin 0 is the constant offset, and the upper half mirrors the lower for real input. Bin 1 at
  // 44100 Hz stands for 44100 / 1024, about 43 Hz.
  for (std::size_t bin = 1; bin < kFrame / 2; ++bin) {
    const double power = std::norm(bins[bin]);
    weighted += power * static_cast<double>(bin) * sampleRate / kFrame;
    total += power;
  }
}

}  // namespace

ClipStats ClipStats::of(const std::vector<std::int16_t>& samples, int sampleRate) {
  ClipStats stats;
  if (samples.empty() || sampleRate <= 0) return stats;
  stats.seconds = static_cast<double>(samples.size()) / sampleRate;
  double peak = 0.0;
  double energy = 0.0;
  for (const std::int16_t s : samples) {
    peak = std::max(peak, std::abs(s / kFullScale));
    energy += (s / kFullScale) * (s / kFullScale);
  }
  stats.peakDb = decibels(peak);
  stats.rmsDb = decibels(std::sqrt(energy / static_cast<double>(samples.size())));
  double weighted = 0.0;
  double total = 0.0;
  // A tail shorter than a frame is left out, so a clip under 1024 samples keeps a centroid of 0.
  for (std::size_t start = 0; start + kFrame <= samples.size(); start += kFrame)
    addFrame(samples.data() + start, sampleRate, weighted, total);
  stats.centroidHz = total > 0.0 ? weighted / total : 0.0;
  return stats;
}

}  // namespace soundgen
