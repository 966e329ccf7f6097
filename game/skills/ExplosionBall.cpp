/*
 * Pushes the ball off once on start, then turns a contact into a blast: the body is frozen, the
 * effect is detached and shown, the model is hidden and an enemy that was hit takes damage. A
 * tween then swells the blast volume, and its completion schedules the removal of the ball.
 */
#include "game/skills/ExplosionBall.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/skills/SkillCues.h"
#include "game/skills/SkillTargets.h"

namespace Quorvex {

void ExplosionBall::reflect(engine::FieldVisitor& visitor) {
  visitor.field("fx", fx, "Transform");
  visitor.field("model", model, "GameObject");
  visitor.field("Collider", Collider, "Transform");
  visitor.field("rb", rb, "Rigidbody");
}

void ExplosionBall::start() {
  // Replaces whatever the reflected field held with the body on this object, which the collision
  // code relies on later.
  rb = gameObject().getComponent<engine::Rigidbody>();
  if (engine::Rigidbody* body = rb.get())
    body->addForce(transform().forward() * FORCE_FORWARD + transform().up() * FORCE_UP);
}

void ExplosionBall::onCollisionEnter(const engine::Collision& collision) {
  engine::Rigidbody* body = rb.get();
  // Has to run before the body is made kinematic below: that flag marks a ball that has already
  // burst, so a further contact does not play the sound again.
  if (body != nullptr && !body->isKinematic()) SkillCues::Play("PlayExplosionSound");
  if (body != nullptr) body->setIsKinematic(true);
  if (engine::Transform* blast = fx.get()) {
    blast->gameObject().setActive(true);
    // Off the ball, but still cleared with the level.
    const Game* g = game();
    blast->setParent(g != nullptr ? g->trash.get() : nullptr);
  }
  if (engine::GameObject* ball = model.get()) ball->setActive(false);
  if (Enemy* enemy = SkillTargets::EnemyOf(collision))
    SkillTargets::Damage(*enemy, SkillInfos::SkillType::None, gameObject().getComponent<engine::Collider>());
  engine::Transform* volume = Collider.get();
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (volume == nullptr || tweens == nullptr) return;
  // The volume reaches scale 7 after 0.1 s and the ball goes 1 s later, about 1.1 s after the
  // contact. The callback holds a Ref instead of a bare `this` because the ball may be destroyed
  // before the tween ends.
  tweens->scaleTo(*volume, BLAST_SCALE, BLAST_TIME).onComplete([self = engine::Ref<ExplosionBall>(this)] {
    if (ExplosionBall* ball = self.get()) ball->world()->destroy(ball->gameObject(), REMOVE_DELAY);
  });
}

void ExplosionBall::OnDestroyNotQuitting() {
  engine::Trace::event("skill_object_destroyed").str("name", name());
}

}  // namespace Quorvex
