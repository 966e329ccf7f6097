#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/ContentError.h"

namespace engine {
class LayerCollisionMatrix;
class PhysicsWorld;
}  // namespace engine

namespace Quorvex {

// The game's named layers and the pairs of layers that never touch, from a content file:
//   { "layers": { "Enemy": 8, ... }, "ignoreCollisions": [["Fragment", "Player"], ...] }
// Layers are named before any template is read, since templates name their layers.
class PhysicsLayers {
 public:
  static constexpr const char* kFile = "Physics/Layers.json";

  // Reads the file and names its layers; the faults of the file, empty when it is sound.
  [[nodiscard]] std::vector<engine::ContentError> Load(const std::filesystem::path& file);
  // Tells the physics world which layer pairs to ignore.
  void Apply(engine::PhysicsWorld& physics) const;
  // The same, for a matrix that content checks read.
  void Apply(engine::LayerCollisionMatrix& layers) const;

 private:
  std::vector<std::pair<int, int>> _ignored;
};

}  // namespace Quorvex
