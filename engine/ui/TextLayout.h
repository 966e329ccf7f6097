#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

class Font;

// Breaks a UTF-8 text into lines no wider than a width: at `\n`, else at the last space that
// keeps the line inside the width, else (a single word too long for the line) before the first
// character that does not fit. Spaces at a break belong to neither line.
class TextLayout {
 public:
  struct Line {
    std::size_t begin = 0;  // byte range of the text
    std::size_t end = 0;
    float width = 0.0f;
    std::size_t firstGlyph = 0;  // range of glyphs()
    std::size_t glyphCount = 0;
  };
  // A code point of a line and where its pen starts, from the line's left end (kerning applied).
  struct Glyph {
    char32_t codepoint = 0;
    float x = 0.0f;
  };

  // A width of 0 or less never wraps.
  void build(const Font& font, std::string_view text, float size, float maxWidth);
  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Glyph>& glyphs() const { return glyphs_; }

  // The width of a byte range of one line, with kerning.
  static float measure(const Font& font, std::string_view text, float size);
  // Decodes the code point at `at` and moves `at` past it; malformed bytes give U+FFFD.
  static char32_t decode(std::string_view text, std::size_t& at);

 private:
  void addLine(const Font& font, std::string_view text, std::size_t begin, std::size_t end, float size);
  void wrapParagraph(const Font& font, std::string_view text, std::size_t begin, std::size_t end, float size,
                     float maxWidth);

  std::vector<Line> lines_;
  std::vector<Glyph> glyphs_;
};

}  // namespace engine
