/*
 * Turns UTF-8 text into lines and positioned glyphs. build() splits at newlines, wrapParagraph()
 * measures each paragraph and chooses the breaks, and addLine() trims a line and records its
 * glyphs in one array shared by all lines. Measuring and recording apply kerning and advances in
 * the same way, so a line's recorded width agrees with the width that decided its break.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

}  // namespace

// `at` must be inside the text. At least one byte is consumed, so decoding loops end even on
// malformed input.
char32_t TextLayout::decode(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80u) return lead;
  int extra = 0;
  char32_t value = 0;
  if ((lead & 0xE0u) == 0xC0u) {
    extra = 1;
    value = lead & 0x1Fu;
  } else if ((lead & 0xF0u) == 0xE0u) {
    extra = 2;
    value = lead & 0x0Fu;
  } else if ((lead & 0xF8u) == 0xF0u) {
    extra = 3;
    value = lead & 0x07u;
  } else {
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    // The offending byte is not consumed and is decoded next: E2 41 gives U+FFFD, then 'A'.
    if (at >= text.size() || !isContinuation(static_cast<unsigned char>(text[at]))) return kReplacement;
    // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
  }
  return value;
}

float TextLayout::measure(const Font& font, std::string_view text, float size) {
  float width = 0.0f;
  char32_t previous = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = decode(text, at);
    if (previous != 0) width += font.kerning(previous, c, size);
    width += font.advance(c, size);
    previous = c;
  }
  return width;
}

void TextLayout::addLine(const Font& font, std::string_view text, std::size_t begin, std::size_t end,
                         float size) {
  while (end > begin && text[end - 1] == ' ') --end;
  Line line{begin, end, 0.0f, glyphs_.size(), 0};
  // Cut at the end but not at the start, so `at` stays an offset into the whole text.
  const std::string_view part = text.substr(0, end);
  char32_t previous = 0;
  for (std::size_t at = begin; at < end;) {
    const char32_t c = decode(part, at);
    if (previous != 0) line.width += font.kerning(previous, c, size);
    glyphs_.push_back({c, line.width});
    line.width += font.advance(c, size);
    previous = c;
  }
  line.glyphCount = glyphs_.size() - line.firstGlyph;
  // Empty lines are stored too, so blank lines keep their height.
  lines_.push_back(line);
}

void TextLayout::wrapParagraph(const Font& font, std::string_view text, std::size_t begin, std::size_t end,
                               float size, float maxWidth) {
  std::size_t lineBegin = begin;
  std::size_t at = begin;
  std::size_t lastSpace = std::string_view::npos;  // a space of this line after some visible text
  float width = 0.0f;
  char32_t previous = 0;
  while (at < end) {
    const std::size_t here = at;
    const char32_t c = decode(text, at);
    if (c == U' ') {
      if (here > lineBegin) lastSpace = here;
    }
    const float step = (previous != 0 ? font.kerning(previous, c, size) : 0.0f) + font.advance(c, size);
    // Spaces never trigger a break, as they are trimmed at a line's end. Requiring a character
    // already on the line gives each line at least one, even when the width is too small, so the
    // loop advances.
    if (maxWidth > 0.0f && c != U' ' && here > lineBegin && width + step > maxWidth) {
      const std::size_t breakAt = lastSpace != std::string_view::npos ? lastSpace : here;
      addLine(font, text, lineBegin, breakAt, size);
      lineBegin = breakAt;
      while (lineBegin < end && text[lineBegin] == ' ') ++lineBegin;
      lastSpace = std::string_view::npos;
      // Goes back to measure again what followed the space. With characters 10 wide and a width of
      // 55, "aa bbb cc" overflows at the third b, breaks after "aa" and restarts at "bbb".
      at = lineBegin;
      width = 0.0f;
      previous = 0;
      continue;
    }
    width += step;
    previous = c;
  }
  addLine(font, text, lineBegin, end, size);
}

void TextLayout::build(const Font& font, std::string_view text, float size, float maxWidth) {
  lines_.clear();
  glyphs_.clear();
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = text.find('\n', begin);
    wrapParagraph(font, text, begin, end == std::string_view::npos ? text.size() : end, size, maxWidth);
    // Checked after wrapping, so empty text gives one empty line and "a\n" gives two lines.
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
}

}  // namespace engine
