#include "engine/ui/Text.h"

#include <array>

#include "engine/core/FieldVisitor.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 9> kAlignmentNames{
    "TopLeft", "Top", "TopRight", "Left", "Centre", "Right", "BottomLeft", "Bottom", "BottomRight"};

// 0 left / top, 0.5 centre, 1 right / bottom.
glm::vec2 alignmentWeights(Text::Alignment alignment) {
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
  const float width = rect != nullptr ? rect->canvasRect().size().x : 0.0f;
  if (text != laidOutText_ || fontSize != laidOutSize_ || width != laidOutWidth_ || bold != laidOutBold_) {
    laidOutText_ = text;
    laidOutSize_ = fontSize;
    laidOutWidth_ = width;
    laidOutBold_ = bold;
    layout_.build(Font::get(bold), text, fontSize, width);
  }
  return layout_;
}

void Text::draw(DrawList2D& list, const glm::vec4& tint, const glm::vec4& clip) const {
  const RectTransform* rectTransform = this->rectTransform();
  const glm::vec4 colour = color * tint;
  if (rectTransform == nullptr || text.empty() || colour.a <= 0.0f || fontSize <= 0.0f) return;
  Font& font = Font::get(bold);
  const TextLayout& lines = layout();
  const RectTransform::Rect rect = rectTransform->canvasRect();
  const RectTransform::ScreenMapping mapping = rectTransform->screenMapping();

  // Glyphs are rasterised at the text's height in window pixels and scaled back to canvas units.
  const float pixelSize = fontSize * mapping.scale.y;
  const float rasterToCanvas = fontSize / static_cast<float>(Font::rasterSize(pixelSize));
  const glm::vec2 weights = alignmentWeights(alignment);
  const float lineHeight = font.lineHeight(fontSize);
  const float blockHeight = lineHeight * static_cast<float>(lines.lines().size() - 1) +
                            font.ascent(fontSize) + font.descent(fontSize);
  float baseline = rect.min.y + (rect.size().y - blockHeight) * weights.y + font.ascent(fontSize);

  Quad2D quad;
  quad.colour = colour;
  quad.clip = clip;
  for (const TextLayout::Line& line : lines.lines()) {
    const std::string_view part = std::string_view(text).substr(line.begin, line.end - line.begin);
    glm::vec2 pen{rect.min.x + (rect.size().x - line.width) * weights.x, baseline};
    char32_t previous = 0;
    for (std::size_t at = 0; at < part.size();) {
      const char32_t c = TextLayout::decode(part, at);
      if (previous != 0) pen.x += font.kerning(previous, c, fontSize);
      const Font::Glyph& glyph = font.glyph(c, pixelSize);
      if (glyph.page != nullptr) {
        const glm::vec2 min = pen + glyph.offset * rasterToCanvas;
        quad.min = mapping.apply(min);
        quad.max = mapping.apply(min + glyph.size * rasterToCanvas);
        quad.uvMin = glyph.uvMin;
        quad.uvMax = glyph.uvMax;
        quad.bitmap = glyph.page;
        list.add(quad);
      }
      pen.x += font.advance(c, fontSize);
      previous = c;
    }
    baseline += lineHeight;
  }
}

}  // namespace engine
