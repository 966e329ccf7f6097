/*
 * Turns contact with certain tagged objects into a single explosion. Trigger and collision events
 * both end in OnContact, which filters by the unbreakable flag and the tag, while Explode can also
 * be called directly or by name. The `_boom` flag is what keeps the sound, animation and delayed
 * destruction from being repeated.
 */
#include "game/world/TNT.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"

namespace Quorvex {

namespace {

constexpr std::array<std::string_view, 3> kDetonatingTags{"PlayerSkill", "Mutation", "Bumper"};
constexpr float kPitchFrom = 0.9f;
constexpr float kPitchTo = 1.1f;
constexpr float kHearingDistance = 20.0f;
constexpr float kSoundGuard = 0.03f;

}  // namespace

void TNT::reflect(engine::FieldVisitor& visitor) {
  visitor.field("unbreakable", unbreakable);
}

void TNT::awake() {
  QXBehaviour::awake();
  _animator = gameObject().getComponentInChildren<engine::Animator>(true);
}

void TNT::onTriggerEnter(engine::Collider& other) {
  OnContact(other.gameObject());
}

void TNT::onCollisionEnter(const engine::Collision& collision) {
  OnContact(collision.gameObject());
}

// The unbreakable flag is tested here and not in Explode, so a direct call to Explode blows up an
// unbreakable barrel too; the trace event records the flag for that case.
void TNT::OnContact(const engine::GameObject& other) {
  if (unbreakable) return;
  for (std::string_view tag : kDetonatingTags) {
    if (other.compareTag(tag)) {
      Explode();
      return;
    }
  }
}

void TNT::Explode() {
  // The barrel stays in the world for DESTROY_DELAY after the blast begins, so further contacts
  // can still arrive and must be ignored.
  if (_boom) return;
  _boom = true;
  engine::Trace::event("tnt_explode").str("name", name()).integer("unbreakable", unbreakable ? 1 : 0);
  const Player* p = player();
  // The player and the cue component are both optional; the explosion goes on without them.
  if (SoundCharacter* cues = p != nullptr ? p->soundCharacter.get() : nullptr) cues->PlayExplosionSimple();
  if (engine::Animator* animator = _animator.get()) animator->setTrigger("BOOM");
  // The half second of delay leaves the object alive while the triggered animation plays.
  world()->destroy(gameObject(), DESTROY_DELAY);
  PlayExplosionSound();
}

void TNT::PlayExplosionSound() {
  Plumory::QXManager* services = qxManager();
  Plumory::SoundManager* sounds = services != nullptr ? services->soundManager() : nullptr;
  if (sounds == nullptr) return;
  // Drawn anew for each blast, between 0.9 and 1.1, so barrels going off together differ in pitch.
  const float pitch = random().range(kPitchFrom, kPitchTo);
  sounds->PlayEffect(Plumory::SoundNames::EXPLOSION, 1.0f, pitch, &transform(), kHearingDistance, false,
                     std::to_string(gameObject().instanceId()), kSoundGuard);
}

void TNT::Delete() {
  engine::Trace::event("tnt_deleted").str("name", name());
  world()->destroy(gameObject());
}

const engine::OperationTable& TNT::operations() const {
  static const engine::OperationTable table = engine::OperationTable::Builder<TNT>(QXBehaviour::operations())
                                                  .add("Explode", &TNT::Explode)
                                                  .add("Delete", &TNT::Delete)
                                                  .build();
  return table;
}

}  // namespace Quorvex
