#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Bitmap;

// Screen-space quads drawn over the 3D view, in list order (later quads on top). Coordinates are
// window pixels with the origin at the top left. A quad without a bitmap is a plain colour; with
// one, the bitmap's texels between uvMin and uvMax are multiplied by the colour. Quads are cut to
// their clip rectangle (min, max), which by default is the whole screen.
struct Quad2D {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{1.0f};
  glm::vec4 colour{1.0f};
  const Bitmap* bitmap = nullptr;
  glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

// Filled by the UI every frame before the renderer draws it; the storage is kept between frames.
class DrawList2D {
 public:
  void clear() { quads_.clear(); }
  void add(const Quad2D& quad) { quads_.push_back(quad); }
  const std::vector<Quad2D>& quads() const { return quads_; }

 private:
  std::vector<Quad2D> quads_;
};

}  // namespace engine
