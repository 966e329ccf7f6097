#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// An RGBA8 picture in memory, rows from the top. The renderer uploads it as a texture the first
// time it is drawn and again whenever its version changes, so code that edits the pixels calls
// touch() afterwards. Its id is unique for the process and never reused.
class Bitmap {
 public:
  Bitmap(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height * 4, 0) {}
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t* pixels() { return pixels_.data(); }
  const std::uint8_t* pixels() const { return pixels_.data(); }
  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }
  void touch() { ++version_; }

 private:
  static std::uint64_t nextId() {
    static std::uint64_t last = 0;
    return ++last;
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t id_ = nextId();
  std::uint64_t version_ = 1;
};

}  // namespace engine
