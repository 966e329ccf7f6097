/*
 * Replaces a placeholder with a hostage on waking and passes on the level's settings. If the spawn
 * fails, the placeholder stays active and unchanged.
 */
#include "game/world/GenerateHostage.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/world/Hostage.h"
#include "game/world/TemplateSpawner.h"

namespace Quorvex {

void GenerateHostage::reflect(engine::FieldVisitor& visitor) {
  visitor.assetField("prefab", prefab, engine::AssetKind::Template);
  visitor.field("enemies", enemies, "GameObject");
  visitor.field("spot", spot, "Transform");
}

void GenerateHostage::awake() {
  QXBehaviour::awake();
  engine::GameObject* spawned = TemplateSpawner::SpawnInPlace(gameObject(), prefab.name);
  if (spawned == nullptr) return;
  Hostage* hostage = spawned->getComponentInChildren<Hostage>(true);
  if (hostage != nullptr) {
    hostage->enemies = enemies;
    engine::Transform* runSpot = hostage->runSpot.get();
    // Moves the hostage's own run spot instead of replacing it, so a template without one gets
    // none from the level.
    if (runSpot != nullptr && spot) runSpot->setPosition(spot->position());
    engine::Trace::event("hostage_placed")
        .str("name", spawned->name())
        .integer("captors", static_cast<int>(enemies.size()))
        .integer("runs", runSpot != nullptr ? 1 : 0);
  }
  // Reached even when the spawned object has no Hostage; the placeholder then follows that object
  // and goes with it.
  transform().setParent(&spawned->transform());
  gameObject().setActive(false);
}

}  // namespace Quorvex
