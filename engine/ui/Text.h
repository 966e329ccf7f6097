#pragma once

#include <string>

#include "engine/ui/Graphic.h"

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
};

}  // namespace engine
