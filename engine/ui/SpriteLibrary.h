#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {

// The sprites of the content folder by name, from Sprites/Sprites.json: each entry either a
// procedural recipe (roundedRect, circle, ring, gradient, sign) or a small PNG file beside it
// (see content/Sprites/README.md). The library is read on first use and again when the content
// root changes; every fault is logged once with the file and the JSON path and leaves that
// sprite out.
class SpriteLibrary {
 public:
  static constexpr std::string_view kFile = "Sprites/Sprites.json";

  static SpriteLibrary& instance();

  // The sprite of that name, or null.
  const Sprite* find(std::string_view name);
  // Changes each time the library is read again, so holders of sprites know to look again.
  std::uint64_t generation();
  // The faults of the last read ("file: /json/path: message").
  const std::vector<std::string>& faults();

  // Reads a library file; `root` is the folder PNG files are named from.
  void load(const std::filesystem::path& file);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  void refreshForContentRoot();

  std::unordered_map<std::string, Sprite, NameHash, std::equal_to<>> sprites_;
  std::vector<std::string> faults_;
  std::filesystem::path loadedRoot_;
  bool loadedOnce_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
