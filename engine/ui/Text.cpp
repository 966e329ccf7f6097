/*
 * Lays out a text inside its rect, measures it and emits one quad per visible glyph. Measuring and
 * drawing share layoutAt(), which caches a single layout in mutable members, so even const calls
 * may rebuild it and change what an earlier returned reference shows. inkRect() and draw() compute
 * the block's height and position with the same formula, and a change to one must be made in the
 * other or the reported box no longer matches the picture.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>

#include "engine/core/FieldVisitor.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Same order as Text::Alignment, which also runs row by row through a three by three grid.
constexpr std::array<std::string_view, 9> kAlignmentNames{
    "TopLeft", "Top", "TopRight", "Left", "Centre", "Right", "BottomLeft", "Bottom", "BottomRight"};

// 0 left / top, 0.5 centre, 1 right / bottom.
glm::vec2 alignmentWeights(Text::Alignment alignment) {
  // The remainder is the column and the quotient the row: BottomLeft is 6, so column 0 and row 2
  // give {0, 1}.
  const int index = static_cast<int>(alignment);
  return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

}  // namespace

void Text::reflect(FieldVisitor& visitor) {
  Graphic::reflect(visitor);
  visitor.field("text", text);
  visitor.field("fontSize", fontSize);
  visitor.field("bold", bold);
  visitor.field("alignment", alignment, kAlignmentNames);
}

const TextLayout& Text::layout() const {
  const RectTransform* rect = rectTransform();
  // Without a rect the width is 0, which means no wrapping.
  return layoutAt(rect != nullptr ? rect->canvasRect().size().x : 0.0f);
}

const TextLayout& Text::layoutAt(float width) const {
  // The fields are public and can change without notice, so each call compares them with the
  // values last used. The initial size of -1 makes the first call build, even for an empty text.
  if (text != laidOutText_ || fontSize != laidOutSize_ || width != laidOutWidth_ || bold != laidOutBold_) {
    laidOutText_ = text;
    laidOutSize_ = fontSize;
    laidOutWidth_ = width;
    laidOutBold_ = bold;
    layout_.build(Font::get(bold), text, fontSize, width);
  }
  return layout_;
}

RectTransform::Rect Text::inkRect() const {
  const RectTransform* rectTransform = this->rectTransform();
  if (rectTransform == nullptr) return {};
  const RectTransform::Rect rect = rectTransform->canvasRect();
  const Font& font = Font::get(bold);
  const TextLayout& lines = layoutAt(rect.size().x);
  float width = 0.0f;
  for (const TextLayout::Line& line : lines.lines()) width = std::max(width, line.width);
  // The last line adds no full line step. Three lines with line height 70, ascent 55 and descent
  // 15 take 2 * 70 + 55 + 15 = 210.
  const float height = font.lineHeight(fontSize) * static_cast<float>(lines.lines().size() - 1) +
                       font.ascent(fontSize) + font.descent(fontSize);
  const glm::vec2 size{width, height};
  // The spare room is shared out by weight: 300 wide in 400, centred, starts 50 in. A block wider
  // than the rect gives a negative share and sticks out evenly on both sides.
  const glm::vec2 min = rect.min + (rect.size() - size) * alignmentWeights(alignment);
  return {min, min + size};
}

bool Text::fits() const {
  const RectTransform* rectTransform = this->rectTransform();
  if (rectTransform == nullptr) return true;
  constexpr float kSlack = 0.5f;  // canvas units of rounding
  const glm::vec2 room = rectTransform->canvasRect().size();
  const glm::vec2 ink = inkRect().size();
  if (ink.x > room.x + kSlack || ink.y > room.y + kSlack) return false;
  // A split word passes the box test above, since its pieces do fit, so the line ends are checked
  // too. A line that stops before anything but a space, a newline or the end of the text was cut
  // inside a word.
  for (const TextLayout::Line& line : layout().lines()) {
    const bool broken = line.end < text.size() && text[line.end] != ' ' && text[line.end] != '\n';
    if (broken) return false;
  }
  return true;
}

void Text::draw(DrawList2D& list, const glm::vec4& tint, const glm::vec4& clip) const {
  const RectTransform* rectTransform = this->rectTransform();
  const glm::vec4 colour = color * tint;
  if (rectTransform == nullptr || text.empty() || colour.a <= 0.0f || fontSize <= 0.0f) return;
  Font& font = Font::get(bold);
  const RectTransform::Placement placement = rectTransform->placement();
  const RectTransform::Rect& rect = placement.rect;
  const RectTransform::ScreenMapping& mapping = placement.mapping;
  const TextLayout& lines = layoutAt(rect.size().x);

  // Glyphs are rasterised at the text's height in window pixels and scaled back to canvas units.
  const float pixelSize = fontSize * mapping.scale.y;
  // Canvas units per raster texel: a 60-unit text rasterised at size 40 gives 1.5.
  const float rasterToCanvas = fontSize / static_cast<float>(Font::rasterSize(pixelSize));
  const glm::vec2 weights = alignmentWeights(alignment);
  const float lineHeight = font.lineHeight(fontSize);
  const float blockHeight = lineHeight * static_cast<float>(lines.lines().size() - 1) +
                            font.ascent(fontSize) + font.descent(fontSize);
  // Glyphs hang from the baseline, so the first one lies an ascent below the block's top.
  float baseline = rect.min.y + (rect.size().y - blockHeight) * weights.y + font.ascent(fontSize);

  Quad2D quad;
  quad.colour = colour;
  quad.clip = clip;
  for (const TextLayout::Line& line : lines.lines()) {
    // Each line is aligned by its own width, not by that of the widest line.
    const float left = rect.min.x + (rect.size().x - line.width) * weights.x;
    for (std::size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
      const TextLayout::Glyph& placed = lines.glyphs()[i];
      const Font::Glyph& glyph = font.glyph(placed.codepoint, pixelSize);
      // Nothing to draw for this glyph. The positions come from the layout, so skipping it does
      // not shift the ones after it.
      if (glyph.page == nullptr) continue;
      const glm::vec2 min = glm::vec2(left + placed.x, baseline) + glyph.offset * rasterToCanvas;
      quad.min = mapping.apply(min);
      quad.max = mapping.apply(min + glyph.size * rasterToCanvas);
      quad.uvMin = glyph.uvMin;
      quad.uvMax = glyph.uvMax;
      quad.bitmap = glyph.page;
      list.add(quad);
    }
    baseline += lineHeight;
  }
}

}  // namespace engine
