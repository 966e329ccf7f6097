/*
 * Throws the object with one push in start, then spins it a fixed angle per update until a
 * collision sets hit. The collision handler freezes the body, attaches the object to what it
 * struck and passes an enemy, if found, to SkillTargets for damage. The rigidbody reference taken
 * in start is shared with that handler, and both cope with its absence.
 */
#include "game/skills/Shuriken.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Enemy.h"
#include "game/skills/SkillCues.h"
#include "game/skills/SkillTargets.h"

namespace Quorvex {

void Shuriken::reflect(engine::FieldVisitor& visitor) {
  visitor.field("forceForward", forceForward);
  visitor.field("forceUp", forceUp);
}

void Shuriken::start() {
  rb = gameObject().getComponent<engine::Rigidbody>();
  if (engine::Rigidbody* body = rb.get())
    body->addForce(transform().forward() * forceForward + transform().up() * forceUp);
}

void Shuriken::update() {
  if (!hit) transform().rotate({0.0f, SPIN_PER_FRAME, 0.0f});
}

void Shuriken::onCollisionEnter(const engine::Collision& collision) {
  engine::GameObject& other = collision.gameObject();
  if (other.getComponent<Shuriken>() != nullptr) return;
  engine::Rigidbody* body = rb.get();
  // Must be tested before the body is made kinematic below: that change is what keeps a later
  // collision from playing the sound again.
  if (body != nullptr && !body->isKinematic()) SkillCues::Play("PlayShurikensImpactSound");
  hit = true;
  if (body != nullptr) body->setIsKinematic(true);
  transform().setParent(&other.transform());
  Enemy* enemy = SkillTargets::EnemyOf(collision);
  engine::Trace::event("shuriken_hit")
      .str("name", name())
      .str("hit", other.name())
      .flag("enemy", enemy != nullptr);
  if (enemy != nullptr) SkillTargets::Damage(*enemy, SkillInfos::SkillType::None, nullptr);
}

void Shuriken::OnDestroyNotQuitting() {
  engine::Trace::event("skill_object_destroyed").str("name", name());
}

}  // namespace Quorvex
