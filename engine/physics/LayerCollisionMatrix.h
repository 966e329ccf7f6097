#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Layers.h"

namespace engine {

// Which layers collide with which: symmetric, every pair colliding until told otherwise.
class LayerCollisionMatrix {
 public:
  LayerCollisionMatrix();

  void setIgnore(int layerA, int layerB, bool ignore);
  bool ignores(int layerA, int layerB) const;
  // The layers that collide with `layer`, as a mask.
  std::uint32_t maskOf(int layer) const;
  // The layers that collide with any layer of `layers`.
  std::uint32_t maskOfAny(std::uint32_t layers) const;

 private:
  std::array<std::uint32_t, Layers::kCount> rows_;
};

}  // namespace engine
