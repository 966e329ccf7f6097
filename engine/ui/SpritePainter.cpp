/*
 * Paints shapes into a bitmap from signed distances. A shape method supplies a function giving the
 * distance in texels from a point to the shape's edge, and fill() turns that into coverage and
 * blends the colour over what is already there. Layered pictures therefore depend on the order of
 * calls. gradient() is the exception: it has no edge to smooth and overwrites every texel.
 * portrait() and pictogram() describe their shapes in a unit square and scale both points and
 * distances, so edges stay about one texel soft whatever the bitmap's size.
 */
#include "engine/ui/SpritePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <numbers>
#include <span>

#include "engine/render/Bitmap.h"

namespace engine {

namespace {

// Keep in step with the branches of pictogram(): isPictogram() answers from this list, while
// drawing goes by the branches alone.
constexpr std::array<std::string_view, 7> kPictograms{"triangle", "pillars", "ring",    "diamond",
                                                      "star",     "cross",   "crescent"};

// `p` is relative to the box's centre, and `radius` must not exceed the smaller half size. The box
// is shrunk by the radius, measured, then grown back, which rounds its corners. With halfSize (10,
// 5) and radius 2, p (13, 0) gives q (5, -3) and a distance of 5 + 0 - 2 = 3.
float roundedBoxDistance(glm::vec2 p, glm::vec2 halfSize, float radius) {
  const glm::vec2 q = glm::abs(p) - halfSize + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Signed distance to a closed polygon (negative inside, even-odd rule).
float polygonDistance(glm::vec2 p, std::span<const glm::vec2> v) {
  // Squared distances are compared, so one root at the end is enough. The polygon needs at least
  // one vertex.
  float best = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    // Clamping the projection to 0..1 keeps the nearest point between the edge's ends.
    // Neighbouring vertices must differ, or this divides zero by zero.
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    best = std::min(best, glm::dot(b, b));
    // Counts edges crossed by a ray to the right of p. The one-sided comparison counts a crossing
    // at a shared vertex once and skips horizontal edges, so the divisor below is not zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      inside = !inside;
    }
  }
  return inside ? -std::sqrt(best) : std::sqrt(best);
}

// "Over" for straight alpha: colours are weighted by alpha, then divided by the resulting alpha.
// Two layers of alpha 0.5 give 0.75, with two thirds of the upper colour. The early return avoids
// dividing by zero.
glm::vec4 blend(const glm::vec4& under, const glm::vec4& over) {
  const float alpha = over.a + under.a * (1.0f - over.a);
  if (alpha <= 0.0f) return glm::vec4(0.0f);
  const glm::vec3 rgb = (glm::vec3(over) * over.a + glm::vec3(under) * under.a * (1.0f - over.a)) / alpha;
  return {rgb, alpha};
}

}  // namespace

template <class Distance>
void SpritePainter::fill(const glm::vec4& colour, Distance distance) {
  const int w = bitmap_.width();
  const int h = bitmap_.height();
  std::uint8_t* pixels = bitmap_.pixels();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Sampled at the texel's centre. A centre 0.2 texels inside the edge gets 0.7 coverage, one
      // on the edge 0.5, and one half a texel or more outside gets none.
      const float coverage =
          std::clamp(0.5f - distance(glm::vec2(float(x) + 0.5f, float(y) + 0.5f)), 0.0f, 1.0f);
      std::uint8_t* texel = pixels + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
      if (coverage <= 0.0f) {
        // Empty texels take the shape's colour, so filtering at its edge never blends in black.
        if (texel[3] == 0) {
          for (int c = 0; c < 3; ++c)
            texel[c] = static_cast<std::uint8_t>(std::lround(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f));
        }
        continue;
      }
      const glm::vec4 under = glm::vec4(texel[0], texel[1], texel[2], texel[3]) / 255.0f;
      const glm::vec4 out = blend(under, {glm::vec3(colour), colour.a * coverage});
      for (int c = 0; c < 4; ++c)
        texel[c] = static_cast<std::uint8_t>(std::lround(std::clamp(out[c], 0.0f, 1.0f) * 255.0f));
    }
  }
  bitmap_.touch();
}

void SpritePainter::roundedRect(float radius, const glm::vec4& colour) {
  const glm::vec2 half = glm::vec2(float(bitmap_.width()), float(bitmap_.height())) * 0.5f;
  // A radius over half the smaller side would break the distance formula. On 40 x 20 texels a
  // radius of 50 becomes 10, giving half-round ends.
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  fill(colour, [&](glm::vec2 p) { return roundedBoxDistance(p - half, half, r); });
}

void SpritePainter::circle(const glm::vec4& colour) {
  const glm::vec2 half = glm::vec2(float(bitmap_.width()), float(bitmap_.height())) * 0.5f;
  const float radius = std::min(half.x, half.y);
  fill(colour, [&](glm::vec2 p) { return glm::length(p - half) - radius; });
}

void SpritePainter::ring(float thickness, const glm::vec4& colour) {
  const glm::vec2 half = glm::vec2(float(bitmap_.width()), float(bitmap_.height())) * 0.5f;
  const float outer = std::min(half.x, half.y);
  // The band is centred half a thickness inside the rim, so its outer edge touches the smaller
  // side. With 64 texels and thickness 8, the middle is 28 and the band runs from 24 to 32.
  const float middle = outer - thickness * 0.5f;
  fill(colour, [&](glm::vec2 p) { return std::abs(glm::length(p - half) - middle) - thickness * 0.5f; });
}

// Replaces colour and alpha without blending, so shapes meant to lie on a gradient must be drawn
// after it.
void SpritePainter::gradient(const glm::vec4& from, const glm::vec4& to, bool vertical) {
  const int w = bitmap_.width();
  const int h = bitmap_.height();
  const int steps = vertical ? h : w;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Dividing by steps - 1 makes the last row or column exactly `to`: five rows give 0, 0.25,
      // 0.5, 0.75, 1. A single step takes `from` instead of dividing by zero.
      const float t = steps > 1 ? float(vertical ? y : x) / float(steps - 1) : 0.0f;
      const glm::vec4 c = glm::mix(from, to, t);
      std::uint8_t* texel = bitmap_.pixels() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
      for (int k = 0; k < 4; ++k)
        texel[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
    }
  }
  bitmap_.touch();
}

void SpritePainter::pips(int count, const glm::vec4& colour) {
  const glm::vec2 size(float(bitmap_.width()), float(bitmap_.height()));
  const float radius = std::min(size.x, size.y) * 0.06f;
  // Measured centre to centre, which leaves a gap of one radius between dots. On 100 x 100 texels
  // the radius is 6, and three dots sit at x 32, 50 and 68.
  const float spacing = radius * 3.0f;
  const float y = size.y - radius * 2.2f;
  for (int i = 0; i < count; ++i) {
    const glm::vec2 centre{size.x * 0.5f + (float(i) - float(count - 1) * 0.5f) * spacing, y};
    fill(colour, [&](glm::vec2 p) { return glm::length(p - centre) - radius; });
  }
}

// Laid out in a unit square (-1..1, y down) scaled to the bitmap's smaller side.
void SpritePainter::portrait(const glm::vec4& hood, const glm::vec4& skin, const glm::vec4& band) {
  const glm::vec2 centre = glm::vec2(float(bitmap_.width()), float(bitmap_.height())) * 0.5f;
  const float unit = std::min(centre.x, centre.y);
  // Multiplying by `unit` turns the distance back into texels, as fill() expects; without it edges
  // would blur across much of the picture.
  auto scaled = [&](auto shape) { return [=](glm::vec2 p) { return shape((p - centre) / unit) * unit; }; };
  auto silhouette = [](float grow) {
    return [grow](glm::vec2 p) {
      const float head = glm::length(p - glm::vec2(0.0f, -0.12f)) - 0.66f;
      const float shoulders = roundedBoxDistance(p - glm::vec2(0.0f, 0.74f), {0.7f, 0.26f}, 0.26f);
      // The smaller distance joins the two shapes, and subtracting `grow` moves the joint outline
      // outwards.
      return std::min(head, shoulders) - grow;
    };
  };
  const glm::vec4 metal{0.82f, 0.85f, 0.9f, 1.0f};
  const glm::vec4 ink{0.08f, 0.08f, 0.1f, 1.0f};
  // Painted back to front. The hood covers this grown silhouette except for a thin rim, which
  // remains as the outline.
  fill(glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), scaled(silhouette(0.05f)));
  fill(hood, scaled(silhouette(0.0f)));
  fill(skin, scaled([](glm::vec2 p) {
         return roundedBoxDistance(p - glm::vec2(0.0f, -0.02f), {0.5f, 0.16f}, 0.12f);
       }));
  for (const float side : {-1.0f, 1.0f}) {
    fill(ink, scaled([side](glm::vec2 p) {
           const glm::vec2 q = (p - glm::vec2(side * 0.22f, -0.02f)) / glm::vec2(0.1f, 0.07f);
           // Approximate ellipse distance: exact on the outline, and scaled by the smaller radius
           // so that it is in unit-square lengths again.
           return (glm::length(q) - 1.0f) * 0.07f;
         }));
  }
  static constexpr std::array<glm::vec2, 4> tail{glm::vec2(0.56f, -0.5f), glm::vec2(0.98f, -0.24f),
                                                 glm::vec2(0.9f, -0.12f), glm::vec2(0.56f, -0.34f)};
  // Drawn before the headband, which overlaps the tail's root at x 0.56 to 0.64 and hides the
  // join.
  fill(band, scaled([](glm::vec2 p) { return polygonDistance(p, tail); }));
  fill(band, scaled([](glm::vec2 p) {
         return roundedBoxDistance(p - glm::vec2(0.0f, -0.42f), {0.64f, 0.1f}, 0.05f);
       }));
  fill(metal, scaled([](glm::vec2 p) {
         return roundedBoxDistance(p - glm::vec2(0.0f, -0.42f), {0.22f, 0.13f}, 0.04f);
       }));
}

bool SpritePainter::isPictogram(std::string_view name) {
  return std::find(kPictograms.begin(), kPictograms.end(), name) != kPictograms.end();
}

// Pictograms are laid out in a unit square (-1..1, y down) scaled to the bitmap's smaller side,
// filling its middle 60 %.
bool SpritePainter::pictogram(std::string_view name, const glm::vec4& colour) {
  const glm::vec2 centre = glm::vec2(float(bitmap_.width()), float(bitmap_.height())) * 0.5f;
  // On 100 x 100 texels the unit is 30, so -1..1 spans the middle 60 texels.
  const float unit = std::min(centre.x, centre.y) * 0.6f;
  auto local = [&](glm::vec2 p) { return (p - centre) / unit; };
  auto scaled = [&](auto shape) { return [=](glm::vec2 p) { return shape(local(p)) * unit; }; };

  if (name == "triangle") {
    static constexpr std::array<glm::vec2, 3> v{glm::vec2(0.0f, -0.95f), glm::vec2(0.95f, 0.75f),
                                                glm::vec2(-0.95f, 0.75f)};
    fill(colour, scaled([](glm::vec2 p) { return polygonDistance(p, v); }));
  } else if (name == "pillars") {
    fill(colour, scaled([](glm::vec2 p) {
           // Mirroring x lets one box serve for both pillars, which span 0.2 to 0.7 on either
           // side.
           const glm::vec2 q{std::abs(p.x) - 0.45f, p.y};
           return roundedBoxDistance(q, {0.25f, 0.95f}, 0.2f);
         }));
  } else if (name == "ring") {
    fill(colour, scaled([](glm::vec2 p) { return std::abs(glm::length(p) - 0.75f) - 0.22f; }));
  } else if (name == "diamond") {
    fill(colour, scaled([](glm::vec2 p) {
           // The sum of |x| and |y| grows √2 times as fast as the distance to a slanted edge, so
           // it is divided by √2.
           return (std::abs(p.x) + std::abs(p.y) - 0.95f) * std::numbers::sqrt2_v<float> * 0.5f;
         }));
  } else if (name == "star") {
    std::array<glm::vec2, 10> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
      const float angle = float(i) * std::numbers::pi_v<float> / 5.0f;
      // Points and notches alternate every 36 degrees, starting with a point at the top.
      const float r = i % 2 == 0 ? 1.0f : 0.42f;
      v[i] = {std::sin(angle) * r, -std::cos(angle) * r};
    }
    fill(colour, scaled([v](glm::vec2 p) { return polygonDistance(p, v); }));
  } else if (name == "cross") {
    fill(colour, scaled([](glm::vec2 p) {
           return std::min(roundedBoxDistance(p, {0.95f, 0.28f}, 0.1f),
                           roundedBoxDistance(p, {0.28f, 0.95f}, 0.1f));
         }));
  } else if (name == "crescent") {
    fill(colour, scaled([](glm::vec2 p) {
           // The larger distance keeps what is inside the first disc and outside the second, whose
           // centre lies to the upper right.
           return std::max(glm::length(p) - 0.95f, 0.7f - glm::length(p - glm::vec2(0.45f, -0.25f)));
         }));
  } else {
    return false;
  }
  return true;
}

}  // namespace engine
