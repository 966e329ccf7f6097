#pragma once

#include <filesystem>
#include <vector>

#include "engine/assets/ContentError.h"

namespace Quorvex {

// Checks that every sound effect the game can ask for has a clip in "Sounds/Effects": each name
// the code passes to the sound manager (Plumory::SoundNames) and each sound of the cues that
// animation clips call by operation name. A missing clip is reported where it is named: the clip
// event's JSON path for animations, the expected WAV file for the code's names.
class SoundCoverage {
 public:
  [[nodiscard]] static std::vector<engine::ContentError> Check(const std::filesystem::path& contentRoot);
};

}  // namespace Quorvex
