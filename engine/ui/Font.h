#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine {

class Bitmap;

// A TrueType face (DejaVu Sans, regular or bold) with glyph atlases per pixel size. Sizes are
// the height from the lowest descender to the highest ascender, in whatever unit the caller
// measures in (canvas units for layout, window pixels for rasterising). Glyphs are rasterised
// at the next size of a fixed ladder at or above the asked pixel size and kept, so a scale tween
// on a text touches a handful of atlases, never rebuilding one per frame.
class Font {
 public:
  struct Glyph {
    const Bitmap* page = nullptr;  // null for glyphs without ink (spaces)
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    glm::vec2 offset{0.0f};  // box top-left from the pen on the baseline, in rasterised pixels
    glm::vec2 size{0.0f};    // box size in rasterised pixels
  };

  explicit Font(std::string file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The faces' files in the content folder.
  static constexpr const char* kRegularFile = "Fonts/DejaVuSans.ttf";
  static constexpr const char* kBoldFile = "Fonts/DejaVuSans-Bold.ttf";

  // The shared DejaVu Sans faces, read from the content folder (ContentRoot) on first use; a
  // face whose file cannot be read reports it once and draws nothing.
  static Font& regular();
  static Font& bold();
  static Font& get(bool bold) { return bold ? Font::bold() : regular(); }

  bool loaded() const;
  const std::string& file() const { return file_; }

  float ascent(float size) const;   // above the baseline, positive
  float descent(float size) const;  // below the baseline, positive
  float lineHeight(float size) const;
  float advance(char32_t codepoint, float size) const;
  float kerning(char32_t left, char32_t right, float size) const;

  // The size a glyph wanted at `pixelSize` is rasterised at.
  static int rasterSize(float pixelSize);
  // The glyph rasterised at rasterSize(pixelSize), made on first use.
  const Glyph& glyph(char32_t codepoint, float pixelSize);
  // Number of atlas pages made so far, over every raster size.
  int pageCount() const;

 private:
  struct Impl;
  std::string file_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
