#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"
#include "game/player/SkillsDictionary.h"

namespace Quorvex {

// Reads the skill data file (content/Skills/Skills.json, format in content/README.md): the rule
// of which arrays each skill's code reads, and one record per skill in jutsu-index order. Every
// fault is reported with the file, the JSON path, the skill and the field; a file with any fault
// gives no records.
class SkillDataLoader {
 public:
  struct Result {
    std::vector<SkillsDictionary> skills;  // empty when there are errors
    std::vector<engine::ContentError> errors;
    bool ok() const { return errors.empty(); }
  };

  SkillDataLoader() = delete;

  [[nodiscard]] static Result loadFile(const std::filesystem::path& file);
  // Reads `text` as the contents of `file` (the name used in errors).
  [[nodiscard]] static Result loadText(std::string_view text, const std::string& file);
};

}  // namespace Quorvex
