/*
 * Spawns its template at its own place during awake and then destroys itself, whether or not the
 * spawn gave a box.
 */
#include "game/world/GenerateBox.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/world/TemplateSpawner.h"

namespace Quorvex {

void GenerateBox::reflect(engine::FieldVisitor& visitor) {
  visitor.field("prefab", prefab);
}

void GenerateBox::awake() {
  QXBehaviour::awake();
  TemplateSpawner::SpawnInPlace(gameObject(), prefab);
  world()->destroy(gameObject());
}

}  // namespace Quorvex
