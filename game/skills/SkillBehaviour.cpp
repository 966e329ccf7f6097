/*
 * Contacts that pass the filters reach Trigger, which either rolls the chance and explodes now or
 * schedules the explosion after `delay`. Explode spawns the named template, destroys this object
 * and plays the cues, with _exploded keeping it to one run. Destruction from elsewhere can still
 * set it off through OnDestroyNotQuitting. Motion is separate: fixedUpdate moves the body only
 * after LaunchForward.
 */
#include "game/skills/SkillBehaviour.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Game.h"
#include "game/skills/SkillCues.h"
#include "game/skills/SkillTargets.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

void SkillBehaviour::reflect(engine::FieldVisitor& visitor) {
  visitor.field("onContact", onContact);
  visitor.field("onDeathExplosion", onDeathExplosion);
  visitor.field("speed", speed);
  visitor.field("delay", delay);
  visitor.field("chance", chance);
  visitor.field("explosionName", explosionName);
  visitor.field("triggerTags", triggerTags);
}

void SkillBehaviour::awake() {
  QXBehaviour::awake();
  _canExplode = true;
  _rigidbody = gameObject().getComponent<engine::Rigidbody>();
}

void SkillBehaviour::fixedUpdate() {
  engine::Rigidbody* body = _rigidbody.get();
  if (!_move || body == nullptr) return;
  // With a unit direction, speed 20 and a 0.02 s step move it 0.4 units; the direction is used as
  // given, so its length scales the speed.
  body->movePosition(body->position() + _forward * speed * time().fixedDeltaTime());
}

void SkillBehaviour::LaunchForward(const glm::vec3& direction) {
  _forward = direction;
  _move = true;
}

void SkillBehaviour::onTriggerEnter(engine::Collider& other) {
  if (!_canExplode) return;
  const bool tagged = std::any_of(triggerTags.begin(), triggerTags.end(),
                                  [&](const std::string& tag) { return other.gameObject().compareTag(tag); });
  // Destructibles set it off whatever their tag.
  if (!tagged && !SkillTargets::IsDestructible(other.gameObject())) return;
  Trigger();
}

void SkillBehaviour::onCollisionEnter(const engine::Collision&) {
  if (!_canExplode || !onContact) return;
  Trigger();
}

void SkillBehaviour::OnDestroyNotQuitting() {
  if (onDeathExplosion && !_exploded && RollChance()) Explode();
}

void SkillBehaviour::Trigger() {
  if (delay != IMMEDIATE) {
    // Closes both contact handlers, so a second contact cannot schedule another explosion. The
    // delayed path makes no chance roll.
    _canExplode = false;
    InvokeCallback(delay, [this] { Explode(); });
    return;
  }
  // A failed roll leaves _canExplode set, so the next contact rolls again.
  if (RollChance()) Explode();
}

bool SkillBehaviour::RollChance() {
  // One in `chance`: 1 always succeeds, while 4 draws from 0 to 3 and succeeds only on 0.
  return random().range(0, chance) == 0;
}

void SkillBehaviour::Explode() {
  if (_exploded) return;
  // Set before the destroy below, so OnDestroyNotQuitting does not explode a second time.
  _exploded = true;
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* explosion = resources != nullptr ? resources->GetExplosion(explosionName) : nullptr;
  // Without a template only the spawn is skipped; the object still goes and the cues still play.
  if (explosion != nullptr) {
    const Game* g = game();
    engine::Transform* trash = g != nullptr ? g->trash.get() : nullptr;
    world()->instantiate(*explosion, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), trash);
  }
  engine::Trace::event("explosion").str("name", explosionName).str("from", name());
  world()->destroy(gameObject());
  SkillCues::PlayExplosionCues(explosionName);
}

}  // namespace Quorvex
