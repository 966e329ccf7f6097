/*
 * Measures text in a TrueType face and turns its characters into textured glyphs with
 * stb_truetype. Metrics such as advance and line height are scaled straight from font units at the
 * exact size asked, while glyph() rounds the size to a fixed ladder, finds or adds the atlas for
 * that step and rasterises a character only on its first request. Each atlas packs glyphs left to
 * right in rows, with a pen that moves on to a new row, then to a new page, as space runs out. A
 * face that failed to load answers with fixed defaults and never reaches stb.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"

namespace engine {

namespace {

// Must stay in ascending order: rasterSize takes the first entry that is large enough and falls
// back to the last as the largest.
constexpr std::array<int, 13> kRasterSizes{16, 20, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160};
constexpr int kPadding = 2;  // empty texels around each glyph, so filtering never reads a neighbour

int pageSideFor(int rasterSize) {
  if (rasterSize <= 40) return 512;
  if (rasterSize <= 80) return 1024;
  return 2048;
}

// Glyphs of one raster size, packed in rows onto pages that are added as they fill.
struct Atlas {
  int rasterSize = 0;
  float scale = 0.0f;  // font units to rasterised pixels
  std::vector<std::unique_ptr<Bitmap>> pages;
  // Top-left corner for the next glyph on the last page, if it fits there; earlier pages get no
  // more glyphs.
  int penX = 0;
  int penY = 0;
  int rowHeight = 0;
  std::unordered_map<char32_t, Font::Glyph> glyphs;
};

std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

struct Font::Impl {
  // The stb font info points into these bytes instead of copying them, so they must stay unchanged
  // while the face is in use.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
  float unitsPerSize = 1.0f;  // font units per unit of size (ascender to descender)
  int ascent = 0;
  int descent = 0;  // negative, font units
  int lineGap = 0;
  std::vector<std::unique_ptr<Atlas>> atlases;  // boxed: glyphs handed out stay put

  float scaleFor(float size) const { return size / unitsPerSize; }
  Atlas& atlasFor(int rasterSize);
  Font::Glyph rasterise(Atlas& atlas, char32_t codepoint);
};

Atlas& Font::Impl::atlasFor(int rasterSize) {
  for (auto& atlas : atlases) {
    if (atlas->rasterSize == rasterSize) return *atlas;
  }
  Atlas& atlas = *atlases.emplace_back(std::make_unique<Atlas>());
  atlas.rasterSize = rasterSize;
  atlas.scale = scaleFor(static_cast<float>(rasterSize));
  return atlas;
}

Font::Glyph Font::Impl::rasterise(Atlas& atlas, char32_t codepoint) {
  const int cp = static_cast<int>(codepoint);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&info, cp, atlas.scale, atlas.scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0;
  const int h = y1 - y0;
  Font::Glyph glyph;
  // Nothing to draw: the glyph keeps a null page and takes no atlas space.
  if (w <= 0 || h <= 0) return glyph;

  const int side = pageSideFor(atlas.rasterSize);
  // With side 512, penX 490 and w 24, 490 + 24 + 2 = 516 does not fit, so a row starts; a row 30
  // high moves penY from 2 to 34.
  if (atlas.pages.empty() || atlas.penX + w + kPadding > side) {
    atlas.penX = kPadding;
    atlas.penY += atlas.rowHeight + kPadding;
    atlas.rowHeight = 0;
  }
  // Has to follow the row step, because it tests the height at the row the glyph will really use.
  if (atlas.pages.empty() || atlas.penY + h + kPadding > side) {
    auto page = std::make_unique<Bitmap>(side, side);
    // White everywhere, so filtering at a glyph's edge only fades it.
    for (std::size_t i = 0; i < std::size_t(side) * std::size_t(side); ++i)
      std::fill_n(page->pixels() + i * 4, 3, 255);
    atlas.pages.push_back(std::move(page));
    atlas.penX = kPadding;
    atlas.penY = kPadding;
    atlas.rowHeight = 0;
  }
  Bitmap& page = *atlas.pages.back();
  std::vector<unsigned char> coverage(std::size_t(w) * std::size_t(h));
  stbtt_MakeCodepointBitmap(&info, coverage.data(), w, h, w, atlas.scale, atlas.scale, cp);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row =
        page.pixels() + (std::size_t(atlas.penY + y) * std::size_t(side) + std::size_t(atlas.penX)) * 4;
    for (int x = 0; x < w; ++x) {
      row[x * 4 + 0] = 255;
      row[x * 4 + 1] = 255;
      row[x * 4 + 2] = 255;
      row[x * 4 + 3] = coverage[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    }
  }
  page.touch();

  const float inv = 1.0f / static_cast<float>(side);
  glyph.page = &page;
  glyph.uvMin = glm::vec2(static_cast<float>(atlas.penX), static_cast<float>(atlas.penY)) * inv;
  glyph.uvMax = glm::vec2(static_cast<float>(atlas.penX + w), static_cast<float>(atlas.penY + h)) * inv;
  // stb measures the box from the baseline with y down, so y0 is negative for ink above the
  // baseline.
  glyph.offset = {static_cast<float>(x0), static_cast<float>(y0)};
  glyph.size = {static_cast<float>(w), static_cast<float>(h)};
  atlas.penX += w + kPadding;
  // The tallest glyph of the row decides where the next row starts, so rows cannot overlap.
  atlas.rowHeight = std::max(atlas.rowHeight, h);
  return glyph;
}

Font::Font(std::string file) : file_(std::move(file)), impl_(std::make_unique<Impl>()) {
  // The parameter has been moved from by now, so the path is read from the member.
  impl_->data = readFile(file_);
  // Empty data covers both a missing and an empty file; -1 then fails the load without handing stb
  // a null buffer.
  const int offset = impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  impl_->ok = offset >= 0 && stbtt_InitFont(&impl_->info, impl_->data.data(), offset) != 0;
  if (!impl_->ok) {
    Log::error("font: cannot read the TrueType file " + file_ + "; texts in it draw nothing");
    return;
  }
  stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
  // The line gap is left out of the size: ascent 1900 and descent -500 give 2400 units, so size 24
  // scales by 0.01.
  impl_->unitsPerSize = static_cast<float>(impl_->ascent - impl_->descent);
}

Font::~Font() = default;

Font& Font::regular() {
  static Font font(ContentRoot::resolve(kRegularFile).string());
  return font;
}

Font& Font::bold() {
  static Font font(ContentRoot::resolve(kBoldFile).string());
  return font;
}

bool Font::loaded() const {
  return impl_->ok;
}

float Font::ascent(float size) const {
  return impl_->ok ? static_cast<float>(impl_->ascent) * impl_->scaleFor(size) : 0.0f;
}

float Font::descent(float size) const {
  return impl_->ok ? static_cast<float>(-impl_->descent) * impl_->scaleFor(size) : 0.0f;
}

float Font::lineHeight(float size) const {
  // Lines keep a usable spacing even when the face did not load.
  if (!impl_->ok) return size;
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scaleFor(size);
}

float Font::advance(char32_t codepoint, float size) const {
  if (!impl_->ok) return 0.0f;
  int advance = 0;
  int bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
  return static_cast<float>(advance) * impl_->scaleFor(size);
}

float Font::kerning(char32_t left, char32_t right, float size) const {
  if (!impl_->ok) return 0.0f;
  const int units =
      stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
  return static_cast<float>(units) * impl_->scaleFor(size);
}

int Font::rasterSize(float pixelSize) {
  // 41 pixels gives 48 and 200 gives 160, so a glyph's offset and size are in the ladder step's
  // pixels, not the asked ones.
  for (int size : kRasterSizes) {
    if (static_cast<float>(size) >= pixelSize) return size;
  }
  return kRasterSizes.back();
}

const Font::Glyph& Font::glyph(char32_t codepoint, float pixelSize) {
  static const Glyph kNone;
  if (!impl_->ok) return kNone;
  Atlas& atlas = impl_->atlasFor(rasterSize(pixelSize));
  if (auto it = atlas.glyphs.find(codepoint); it != atlas.glyphs.end()) return it->second;
  // Glyphs without ink are stored too, so a space is rasterised once. An unordered_map keeps its
  // elements in place as it grows, so references returned earlier stay valid.
  return atlas.glyphs.emplace(codepoint, impl_->rasterise(atlas, codepoint)).first->second;
}

int Font::pageCount() const {
  int count = 0;
  for (const auto& atlas : impl_->atlases) count += static_cast<int>(atlas->pages.size());
  return count;
}

}  // namespace engine
