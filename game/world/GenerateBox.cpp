/*
 * Swaps a placeholder for its template on waking. The spawn needs the placeholder's object, so
 * destruction comes last, and it happens even if nothing was spawned.
 */
#include "game/world/GenerateBox.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/world/TemplateSpawner.h"

namespace Quorvex {

void GenerateBox::reflect(engine::FieldVisitor& visitor) {
  visitor.assetField("prefab", prefab, engine::AssetKind::Template);
}

void GenerateBox::awake() {
  QXBehaviour::awake();
  TemplateSpawner::SpawnInPlace(gameObject(), prefab.name);
  world()->destroy(gameObject());
}

}  // namespace Quorvex
