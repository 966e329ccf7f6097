#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The folder of the game's content files, set once by the application at start-up. Content is
// read by names relative to it.
class ContentRoot {
 public:
  ContentRoot() = delete;

  static const std::filesystem::path& path();
  static void set(std::filesystem::path root);
  // `relative` under the content root ("Services/QXConfig.json").
  static std::filesystem::path resolve(std::string_view relative);
  // The same path as resolve(relative), spelled into `into`, a buffer the caller keeps: no
  // allocation once it has held a path as long.
  static void resolveInto(std::string& into, std::string_view relative);
};

}  // namespace engine
