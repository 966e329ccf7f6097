#pragma once

#include <filesystem>

namespace engine {

// The folder of the player's data (preferences, reports), set by the application once it has
// created it. Empty until then: nothing is written outside it.
class DataFolder {
 public:
  DataFolder() = delete;

  static const std::filesystem::path& path();
  static void set(std::filesystem::path folder);
  static bool isSet() { return !path().empty(); }
};

}  // namespace engine
