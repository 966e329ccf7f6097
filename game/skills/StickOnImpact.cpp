/*
 * Decides how a blade stops from whether the collision reports a rigidbody. With one, a joint ties
 * them together; without one, the cue plays and the blade's own body turns kinematic.
 */
#include "game/skills/StickOnImpact.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/skills/SkillCues.h"

namespace Quorvex {

void StickOnImpact::Hit(engine::GameObject& blade, engine::Ref<engine::FixedJoint>& joint,
                        const engine::Collision& collision, std::string_view impactCue) {
  if (collision.rigidbody != nullptr) {
    // The caller's reference remembers the joint between calls, so it must be the same one for
    // each hit of a blade.
    if (joint) return;
    auto& added = blade.addComponent<engine::FixedJoint>();
    added.setConnectedBody(collision.rigidbody);
    joint = &added;
    return;
  }
  SkillCues::Play(impactCue);
  if (auto* body = blade.getComponent<engine::Rigidbody>()) body->setIsKinematic(true);
}

}  // namespace Quorvex
