/*
 * Breaks a prop on the first contact that is allowed to break it. Trigger and collision contacts
 * both go through Touched, which asks Spares and then runs Break; Spares in turn relies on
 * SetOffBy for the tag and explosive tests. Break swaps the intact look for the broken one, then
 * drops loose parts, shatters and plays the sound. The _broken flag is what keeps later contacts
 * from repeating this.
 */
#include "game/world/DestructibleObjet.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Game.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "game/player/SkillInfos.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"
#include "game/skills/SkillTargets.h"
#include "game/ui/MenuGame.h"
#include "game/world/Hostage.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

constexpr std::string_view kPlayerSkillTag = "PlayerSkill";

// Starts at the object itself and climbs to the root, so a hit by a nested part of an explosive
// still counts.
bool partOfExplosive(const engine::GameObject& object) {
  for (const engine::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (SkillTargets::IsExplosive(t->gameObject())) return true;
  }
  return false;
}

// Reads as inactive when there is no game or menu, and hostages then get no protection from it.
bool ultimateActive() {
  const Game* game = QXBehaviour::game();
  const MenuGame* menu = game != nullptr ? game->menuGame.get() : nullptr;
  return menu != nullptr && menu->activeUltimate();
}

}  // namespace

void DestructibleObjet::reflect(engine::FieldVisitor& visitor) {
  visitor.field("tntOnly", tntOnly);
  visitor.field("fracturable", fracturable);
  visitor.field("skinMeshs", skinMeshs, "MeshRenderer");
  visitor.field("objectsToHide", objectsToHide, "GameObject");
  visitor.field("objectsToActivate", objectsToActivate, "GameObject");
  visitor.field("objectsToFall", objectsToFall, "Transform");
  visitor.assetField("destructMat", destructMat, engine::AssetKind::Material);
  visitor.field("typeFract", typeFract, PART_TYPE_NAMES);
}

void DestructibleObjet::start() {
  QXBehaviour::start();
  gameObject().setActive(true);
}

void DestructibleObjet::onTriggerEnter(engine::Collider& other) {
  Touched(other.gameObject());
}

void DestructibleObjet::onCollisionEnter(const engine::Collision& collision) {
  if (collision.collider != nullptr) Touched(collision.collider->gameObject());
}

// The tag must be on the touching object itself, while the explosive may be any of its ancestors.
// With tntOnly set, a tagged jutsu outside an explosive does nothing.
bool DestructibleObjet::SetOffBy(const engine::GameObject& other) const {
  return other.compareTag(kPlayerSkillTag) && (!tntOnly || partOfExplosive(other));
}

// The order matters: wrong or repeated contacts are spared first, then an ordinary prop is never
// spared, and only a hostage reaches the last two tests. A skill without SkillInfos does not spare
// a hostage.
bool DestructibleObjet::Spares(const engine::GameObject& other) const {
  if (!SetOffBy(other)) return true;
  if (_broken) return true;
  if (gameObject().getComponent<Hostage>() == nullptr) return false;
  if (ultimateActive()) return true;
  const SkillInfos* infos = other.getComponentInParent<SkillInfos>();
  return infos != nullptr && infos->notKillHostage;
}

void DestructibleObjet::Touched(engine::GameObject& other) {
  if (Spares(other)) return;
  // Set before any effect runs, so a contact reported while the prop is breaking is already
  // spared.
  _broken = true;
  engine::Trace::event("prop_hit").str("name", name()).str("by", other.name());
  Break();
}

// Does not test _broken itself; that check is made in Spares, so a direct caller breaks the prop
// whatever its state.
void DestructibleObjet::Break() {
  _broken = true;
  engine::Trace::event("prop_broken").str("name", name()).integer("fracturable", fracturable ? 1 : 0);
  if (auto* collider = gameObject().getComponent<engine::Collider>()) collider->setEnabled(false);
  for (const auto& mesh : skinMeshs) {
    if (engine::MeshRenderer* renderer = mesh.get()) renderer->setEnabled(false);
  }
  for (const auto& object : objectsToHide) {
    if (engine::GameObject* hidden = object.get()) hidden->setActive(false);
  }
  // Runs after the hiding loop, so an object in both lists ends up shown. Activating a
  // CoinGenerator here is what throws its coins.
  for (const auto& object : objectsToActivate) {
    if (engine::GameObject* shown = object.get()) shown->setActive(true);
  }
  // An animated prop stops its animation and shows its first child, even if that child was hidden
  // just above.
  if (auto* animator = gameObject().getComponent<engine::Animator>()) {
    animator->setEnabled(false);
    if (transform().childCount() > 0) transform().child(0).gameObject().setActive(true);
  }
  DropFallingObjects();
  if (fracturable) Shatter();
  if (Plumory::QXManager* services = qxManager()) {
    if (Plumory::SoundManager* sound = services->soundManager())
      sound->PlayEffect(Plumory::SoundNames::CRATE_BREAK, 1.0f, 1.0f, "", 0.03f);
  }
}

void DestructibleObjet::DropFallingObjects() {
  Game* game = QXBehaviour::game();
  for (const auto& fall : objectsToFall) {
    engine::Transform* falling = fall.get();
    if (falling == nullptr) continue;
    auto* body = falling->gameObject().getComponent<engine::Rigidbody>();
    // A part without a rigid body cannot fall, so it is hidden instead.
    if (body == nullptr) {
      falling->gameObject().setActive(false);
      continue;
    }
    // Taken out from under the prop first, so the falling part no longer follows the prop's
    // transform.
    falling->setParent(game != nullptr ? game->trash.get() : nullptr);
    body->setIsKinematic(false);
    body->setUseGravity(true);
  }
}

void DestructibleObjet::Shatter() {
  ResourcesManager* resources = resourcesManager();
  PoolManager* pools = resources != nullptr ? resources->poolManager.get() : nullptr;
  PoolObjFracture* copy = pools != nullptr ? pools->GetFracturePrefab(typeFract) : nullptr;
  // Missing fragments are only traced; the prop still counts as broken and Break goes on to the
  // sound.
  if (copy == nullptr) {
    engine::Trace::event("prop_fragments_missing").str("name", name()).str("part", PartTypeName(typeFract));
    return;
  }
  copy->PosReplaceFractures();
  // Only the x scale is passed on, so a prop scaled (2, 1, 1) hands over 2 for its fragments.
  copy->PlaceFractures(transform(), destructMat.get<engine::Material>(), transform().localScale().x, true,
                       SkillInfos::SkillType::None, transform().position());
}

}  // namespace Quorvex
