#include "engine/ui/Text.h"

#include <array>

#include "engine/core/FieldVisitor.h"
#include "engine/render/DrawList2D.h"

namespace engine {

namespace {
constexpr std::array<std::string_view, 9> kAlignmentNames{"TopLeft", "Top",        "TopRight", "Left",       "Centre",
                                                          "Right",   "BottomLeft", "Bottom",   "BottomRight"};
}

void Text::reflect(FieldVisitor& visitor) {
  Graphic::reflect(visitor);
  visitor.field("text", text);
  visitor.field("fontSize", fontSize);
  visitor.field("bold", bold);
  visitor.field("alignment", alignment, kAlignmentNames);
}

void Text::draw(DrawList2D&, const glm::vec4&, const glm::vec4&) const {}

}  // namespace engine
