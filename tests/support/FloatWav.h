#pragma once

#include <filesystem>

namespace QuorvexTest {

// Reads the mix OpenAL Soft's wave writer records (32-bit float samples).
class FloatWav {
 public:
  // The loudest sample of the file, or -1 when it is not such a WAV file.
  static float peak(const std::filesystem::path& file);
};

}  // namespace QuorvexTest
