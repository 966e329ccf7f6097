#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// The bytes of a WAV file of mono 16-bit PCM.
class WavWriter {
 public:
  static std::string encode(const std::vector<std::int16_t>& samples, int sampleRate);
};

}  // namespace soundgen
