#include "engine/ui/Image.h"

#include <array>

#include "engine/render/DrawList2D.h"

namespace engine {

namespace {
constexpr std::array<std::string_view, 3> kFillMethodNames{"Horizontal", "Vertical", "Radial"};
}

void Image::reflect(FieldVisitor& visitor) {
  Graphic::reflect(visitor);
  visitor.assetField("sprite", sprite, AssetKind::Sprite);
  visitor.field("fillMethod", fillMethod, kFillMethodNames);
  visitor.field("fillAmount", fillAmount);
  visitor.field("preserveAspect", preserveAspect);
}

void Image::draw(DrawList2D&, const glm::vec4&, const glm::vec4&) const {}

}  // namespace engine
