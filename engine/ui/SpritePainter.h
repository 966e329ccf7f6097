#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>

namespace engine {

class Bitmap;

// Draws the procedural pictures of the sprite library into a bitmap, antialiased over one texel.
// Shapes fill the whole bitmap unless said otherwise; colours are straight RGBA in 0..1.
class SpritePainter {
 public:
  explicit SpritePainter(Bitmap& bitmap) : bitmap_(bitmap) {}

  void roundedRect(float radius, const glm::vec4& colour);
  void circle(const glm::vec4& colour);
  void ring(float thickness, const glm::vec4& colour);
  // From `from` at the top (or left) to `to` at the bottom (or right).
  void gradient(const glm::vec4& from, const glm::vec4& to, bool vertical);
  // A pictogram in `colour` over what is already drawn, one shape per name; false for an
  // unknown name. Names: triangle, pillars, ring, diamond, star, cross, crescent.
  bool pictogram(std::string_view name, const glm::vec4& colour);
  static bool isPictogram(std::string_view name);
  // `count` dots in a row along the bottom (a level shown by number, not by colour).
  void pips(int count, const glm::vec4& colour);
  // A masked head and shoulders, front on: a hood of `hood` with a slit showing `skin` and two
  // eyes, a headband of `band` with a metal plate, over a faint dark outline; the bust ends at
  // the bitmap's bottom edge.
  void portrait(const glm::vec4& hood, const glm::vec4& skin, const glm::vec4& band);

 private:
  // Blends `colour` over the bitmap wherever the signed distance (texels, negative inside) of
  // the shape is below half a texel.
  template <class Distance>
  void fill(const glm::vec4& colour, Distance distance);

  Bitmap& bitmap_;
};

}  // namespace engine
