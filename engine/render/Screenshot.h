#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine {

class Bitmap;

// Pictures of what the current OpenGL context has drawn.
class Screenshot {
 public:
  Screenshot() = delete;

  // The bound framebuffer's pixels from (0, 0) to `size`, rows from the top.
  static std::unique_ptr<Bitmap> capture(glm::ivec2 size);
  // Writes `bitmap` as an RGBA PNG file; false with the reason in `error`.
  static bool writePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string& error);
  // Reads a PNG file back as RGBA; null with the reason in `error`.
  static std::unique_ptr<Bitmap> readPng(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
