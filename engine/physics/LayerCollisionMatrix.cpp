/*
 * Keeps one bit mask per layer, where a set bit means the two layers collide. setIgnore writes
 * both rows so the answer is the same whichever layer is asked first.
 */
#include "engine/physics/LayerCollisionMatrix.h"

namespace engine {

namespace {
bool valid(int layer) {
  return layer >= 0 && layer < Layers::kCount;
}
}  // namespace

LayerCollisionMatrix::LayerCollisionMatrix() {
  rows_.fill(Layers::kAll);
}

void LayerCollisionMatrix::setIgnore(int layerA, int layerB, bool ignore) {
  // Out-of-range layers change nothing, since they would index past the rows.
  if (!valid(layerA) || !valid(layerB)) return;
  const auto a = static_cast<std::size_t>(layerA);
  const auto b = static_cast<std::size_t>(layerB);
  if (ignore) {
    rows_[a] &= ~Layers::bit(layerB);
    rows_[b] &= ~Layers::bit(layerA);
  } else {
    rows_[a] |= Layers::bit(layerB);
    rows_[b] |= Layers::bit(layerA);
  }
}

bool LayerCollisionMatrix::ignores(int layerA, int layerB) const {
  // An out-of-range layerA has an empty mask and so reads as ignored.
  return (maskOf(layerA) & Layers::bit(layerB)) == 0;
}

std::uint32_t LayerCollisionMatrix::maskOf(int layer) const {
  return valid(layer) ? rows_[static_cast<std::size_t>(layer)] : 0u;
}

std::uint32_t LayerCollisionMatrix::maskOfAny(std::uint32_t layers) const {
  std::uint32_t mask = 0;
  for (int layer = 0; layer < Layers::kCount; ++layer) {
    if ((layers & Layers::bit(layer)) != 0) mask |= rows_[static_cast<std::size_t>(layer)];
  }
  return mask;
}

}  // namespace engine
