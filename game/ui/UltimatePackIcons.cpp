/*
 * Scales a row of images once at start, so that the middle one is full size and the others shrink
 * evenly with their distance from it.
 */
#include "game/ui/UltimatePackIcons.h"

#include <cstdlib>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace Quorvex {

void UltimatePackIcons::reflect(engine::FieldVisitor& visitor) {
  visitor.field("images", images, "Transform");
}

void UltimatePackIcons::start() {
  const int n = static_cast<int>(images.size());
  const int b = n / 2;
  engine::Log::debug(std::to_string(n) + " /// " + std::to_string(b));
  engine::Trace::event("pack_icons").integer("count", n).integer("middle", b);
  if (b == 0) return;  // one image or none: there is no fan to scale
  for (int i = 0; i < n; ++i) {
    engine::Transform* image = images[static_cast<std::size_t>(i)].get();
    if (image == nullptr) continue;
    // Five images give b = 2 and scales 0, 0.5, 1, 0.5, 0; four give 0, 0.5, 1, 0.5.
    const float scale = 1.0f - static_cast<float>(std::abs(b - i)) / static_cast<float>(b);
    image->setLocalScale(glm::vec3(scale));
  }
}

}  // namespace Quorvex
