#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// A line or a few lines of DejaVu Sans inside the rect, at `fontSize` canvas units, wrapped at
// the rect's width, aligned as asked. `\n` breaks a line.
class Text final : public Graphic {
  ENGINE_COMPONENT(Text)

 public:
  enum class Alignment { TopLeft = 0, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

  void reflect(FieldVisitor& visitor) override;
  void draw(DrawList2D& list, const glm::vec4& tint, const glm::vec4& clip) const override;

  std::string text;
  float fontSize = 60.0f;
  bool bold = false;
  Alignment alignment = Alignment::Centre;

  // The lines of `text` as the rect's current width wraps them (font size in canvas units).
  const TextLayout& layout() const;
  // Where the lines are drawn: the box around them inside the rect, as aligned, in canvas units.
  RectTransform::Rect inkRect() const;
  // The lines fit the rect: their box is no taller and no wider than it, and no word is broken
  // because it is wider than the rect.
  bool fits() const;

 private:
  const TextLayout& layoutAt(float width) const;

  // The last layout, rebuilt only when the text, the size, the weight or the width change.
  mutable TextLayout layout_;
  mutable std::string laidOutText_;
  mutable float laidOutSize_ = -1.0f;
  mutable float laidOutWidth_ = -1.0f;
  mutable bool laidOutBold_ = false;
};

}  // namespace engine
