#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/Game.h"

namespace engine {
class Transform;
}

namespace Quorvex {

class Map;
class QXBehaviour;
class Step;

// What the allies share: the stages they follow, headings about the vertical axis, and the puff
// that removes a creature when the level ends.
class AllyMotion {
 public:
  // Every stage of `map` in hierarchy order; empty without a map.
  static std::vector<engine::Ref<Step>> Steps(const Map* map);
  // The same into `out`, which is cleared first.
  static void Steps(const Map* map, std::vector<Step*>& out);
  // The heading of `direction` about the vertical axis, in [0, 360) degrees (0 along +z).
  static float Heading(const glm::vec3& direction);
  static glm::quat FromHeading(float degrees);
  // The heading of the linear interpolation by `factor` between the two headings' rotations.
  static float LerpHeading(float from, float to, float factor);
  // The angle between two headings, in [0, 180].
  static float HeadingGap(float a, float b);
  // Turns `moved` towards the look rotation at `point` by the spherical factor `factor` (a
  // factor of 1 or more turns at once).
  static void TurnTowards(engine::Transform& moved, const glm::vec3& point, float factor);
  // True for the states that end a level: Home, Lose and Win.
  static bool EndsLevel(Game::States state);
  // A "PuffEffect" where `creature` stands, in the level's spawned objects, and the creature's
  // object removed.
  static void Puff(QXBehaviour& creature);
};

}  // namespace Quorvex
