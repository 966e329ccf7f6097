#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"

namespace Quorvex {

namespace Plumory {
class I18nManager;
}

// Checks that the language tables agree with what the game shows: every key the code reads and
// every key of an I18nText anywhere in the content has a non-empty text in every table, and no
// table holds a key that another table lacks. Tables that failed to load are left out (their
// faults are reported where they are read).
class I18nCoverage {
 public:
  // `tables` holds the tables of `contentRoot`'s language folder; `codeKeys` the keys the game's
  // code reads. Each fault names the table file and the key.
  [[nodiscard]] static std::vector<engine::ContentError> Check(const std::filesystem::path& contentRoot,
                                                               const Plumory::I18nManager& tables,
                                                               std::span<const std::string_view> codeKeys);
};

}  // namespace Quorvex
