/*
 * Loads a recorded WAV file whole and scans its samples for the largest absolute value, so that a
 * test can tell sound from silence.
 */
#include "tests/support/FloatWav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace QuorvexTest {

float FloatWav::peak(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return -1.0f;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The first "data" in the file is taken as the chunk id. The id and the size field after it take
  // 4 bytes each, so an id at byte 36 puts the first sample at byte 44.
  const std::size_t data = bytes.find("data");
  if (bytes.compare(0, 4, "RIFF") != 0 || data == std::string::npos) return -1.0f;
  float loudest = 0.0f;
  for (std::size_t at = data + 8; at + 4 <= bytes.size(); at += 4) {
    float sample = 0.0f;
    // memcpy is used because a position in a char buffer need not be aligned for a float.
    std::memcpy(&sample, bytes.data() + at, sizeof sample);
    loudest = std::max(loudest, std::abs(sample));
  }
  return loudest;
}

}  // namespace QuorvexTest
