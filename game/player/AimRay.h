#pragma once

#include <glm/vec3.hpp>
#include <optional>

namespace engine {
class World;
}

namespace Quorvex {

// Where the ninja aims: the ray from the gameplay camera through the centre of the view, which
// stops at the first solid collider on the "Enemy" or "Ground" layer within the camera's aim
// reach (Cam::aimReach); trigger volumes, the decor and the ninja himself do not stop it. The aim
// always lands on the ground:
//   - where the ray meets the ground, lying on it;
//   - below the enemy the ray meets;
//   - otherwise below the point at the aim reach along the ray: the view looks over the heads of
//     the enemies (as it does by default) or at the sky, and the aim stays that far ahead.
// Where nothing lies below, the aim stays at that point. There is no aim only without a gameplay
// camera or physics.
class AimRay {
 public:
  enum class Landing { Ground, BelowEnemy, AtReach };
  struct Aim {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    Landing landing = Landing::Ground;
  };

  static std::optional<Aim> Cast(const engine::World& world);
  static const char* NameOf(Landing landing);
};

}  // namespace Quorvex
