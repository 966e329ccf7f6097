#pragma once

#include <filesystem>
#include <vector>

#include "engine/assets/ContentError.h"

namespace Quorvex {

// Checks every content file under a content root with the loader the game reads it with: the
// physics layers, every template (each .json file outside the folders of the other formats), the
// map list, the animation controllers and clips, the skill data, the services configuration, the
// language tables and the sound effects. Templates are also held to what the game asks of them when it plays:
// the variants' needs, the enemies' fragment points and materials, and the contacts a level counts on
// (LevelContactCheck). The game's component types must be registered first (RegisterGameComponents).
class ContentValidator {
 public:
  // Every fault, one per file position; empty when the content is sound.
  [[nodiscard]] static std::vector<engine::ContentError> Validate(const std::filesystem::path& contentRoot);
};

}  // namespace Quorvex
