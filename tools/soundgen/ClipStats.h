#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

// Figures to judge a rendered sound by without hearing it: how long, how loud at its peak and on
// average (dB below full scale) and where its energy sits in the spectrum (the spectral centroid,
// weighted by power: low for rumbles and thuds, high for hisses, clicks and chimes).
struct ClipStats {
  double seconds = 0.0;
  double peakDb = -120.0;
  double rmsDb = -120.0;
  double centroidHz = 0.0;

  static ClipStats of(const std::vector<std::int16_t>& samples, int sampleRate);
};

}  // namespace soundgen
