#pragma once

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (by name from the sprite library; none draws a plain colour) stretched over the rect
// and multiplied by `color`. `fillAmount` below 1 shows only that share of it, cut by
// `fillMethod`.
class Image final : public Graphic {
  ENGINE_COMPONENT(Image)

 public:
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial = 2 };

  void reflect(FieldVisitor& visitor) override;
  void draw(DrawList2D& list, const glm::vec4& tint, const glm::vec4& clip) const override;

  AssetRef sprite;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  bool preserveAspect = false;
};

}  // namespace engine
