#pragma once

#include <optional>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
class World;
}

namespace Quorvex {

// The ray the ninja aims along: from the gameplay camera through the centre of the view. It
// looks for a surface to put something on, so it reaches the ground and the decor within
// kReach metres, passes through enemies, the ninja himself and trigger volumes, and misses when
// there is no gameplay camera.
class AimRay {
 public:
  static constexpr float kReach = 60.0f;

  static std::optional<engine::RaycastHit> Cast(const engine::World& world);
};

}  // namespace Quorvex
