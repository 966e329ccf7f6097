#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

// A picture of the sprite library. One texel is one canvas unit at its natural size. A sprite
// with a border is drawn sliced: the border (left, top, right, bottom texels) keeps its size and
// only the middle stretches, so rounded corners stay round on any rect.
struct Sprite {
  std::string name;
  std::unique_ptr<Bitmap> bitmap;
  glm::vec4 border{0.0f};

  glm::vec2 size() const {
    return {static_cast<float>(bitmap->width()), static_cast<float>(bitmap->height())};
  }
  bool sliced() const { return border != glm::vec4(0.0f); }
};

}  // namespace engine
