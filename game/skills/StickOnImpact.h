#pragma once

#include <string_view>

#include "engine/core/Ref.h"

namespace engine {
struct Collision;
class FixedJoint;
class GameObject;
}  // namespace engine

namespace Quorvex {

// How a thrown blade ends its flight: a hit on a body holds the blade on it with a fixed joint
// (one body at a time: a blade already stuck does not glue a second body to the first); a hit
// on static geometry plays the blade's impact cue and leaves it planted there.
class StickOnImpact {
 public:
  static void Hit(engine::GameObject& blade, engine::Ref<engine::FixedJoint>& joint,
                  const engine::Collision& collision, std::string_view impactCue);
};

}  // namespace Quorvex
