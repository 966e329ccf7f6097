#pragma once

#include <cstdint>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct Sprite;

// A sprite (by name from the sprite library; none draws a plain colour) stretched over the rect
// and multiplied by `color`. `fillAmount` below 1 shows only that share of it, cut by
// `fillMethod`: Horizontal keeps the left part, Vertical the bottom part, Radial a pie swept
// clockwise from twelve o'clock. A sprite with a border is drawn sliced when it is not cut.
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

  // The sprite named by `sprite` in the library, or null (a plain colour).
  const Sprite* resolvedSprite() const;

 private:
  void drawSliced(DrawList2D& list, const Sprite& sprite, const RectTransform::Rect& rect,
                  const RectTransform::ScreenMapping& mapping, const Quad2D& style) const;
  void drawRadial(DrawList2D& list, const RectTransform::Rect& rect,
                  const RectTransform::ScreenMapping& mapping, const Quad2D& style) const;

  // The last sprite looked up, kept while the name and the library stay the same.
  mutable const Sprite* cachedSprite_ = nullptr;
  mutable std::string cachedName_;
  mutable std::uint64_t cachedGeneration_ = 0;
};

}  // namespace engine
