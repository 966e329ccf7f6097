#pragma once

#include <optional>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
class World;
}

namespace Quorvex {

// The ray the ninja aims along: from the gameplay camera through the centre of the view, at the
// enemies only (solid colliders on the "Enemy" layer), however far; trigger volumes, the ground,
// the decor and the ninja himself do not stop it. It misses when there is no gameplay camera.
class AimRay {
 public:

  static std::optional<engine::RaycastHit> Cast(const engine::World& world);
};

}  // namespace Quorvex
