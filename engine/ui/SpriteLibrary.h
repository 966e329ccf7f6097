#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpritePainter;

// The sprites of the content folder by name, from Sprites/Sprites.json: each entry either a
// procedural recipe (roundedRect, circle, ring, gradient, sign) or a small PNG file beside it
// (see content/Sprites/README.md). The library is read on first use and again when the content
// root changes; every fault is logged once with the file and the JSON path and leaves that
// sprite out. Recipes are checked when the file is read and painted when first asked for.
class SpriteLibrary {
 public:
  static constexpr std::string_view kFile = "Sprites/Sprites.json";

  static SpriteLibrary& instance();

  // The sprite of that name, or null.
  const Sprite* find(std::string_view name);
  // Changes each time the library is read again, so holders of sprites know to look again.
  std::uint64_t generation();
  // The faults of the last read, each with the file and the JSON path.
  const std::vector<ContentError>& faults();
  // The faults of a library file, without touching the shared library (content validation).
  static std::vector<ContentError> check(const std::filesystem::path& file);

  // Reads a library file; PNG files are named from its folder.
  void load(const std::filesystem::path& file);

  // How a recipe sprite is painted when first asked for.
  struct Recipe {
    glm::ivec2 size{1};
    std::function<void(SpritePainter&)> paint;
  };

 private:
  struct Entry {
    Sprite sprite;  // without a bitmap until first asked for
    Recipe recipe;
  };

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  void refreshForContentRoot();

  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> sprites_;
  std::vector<ContentError> faults_;
  std::filesystem::path loadedRoot_;
  bool loadedOnce_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
