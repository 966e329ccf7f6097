/*
 * Spawns by a schedule instead of a countdown: start resets the clock and the count, each update
 * adds the frame time, and SpawnDue catches up with what has fallen due. `_spawned` is also the
 * index of the next kunai, so its due time comes from a product and rounding does not build up in
 * it.
 */
#include "game/skills/KunaiSpawner.h"

#include "engine/assets/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Game.h"
#include "game/skills/SkillCues.h"

namespace Quorvex {

namespace {
// Frame times summed in floats fall a hair short of the multiples of the interval.
constexpr float kTimeTolerance = 1e-4f;
}  // namespace

void KunaiSpawner::reflect(engine::FieldVisitor& visitor) {
  visitor.assetField("pfKunai", pfKunai, engine::AssetKind::Template);
  visitor.field("radiusSpawn", radiusSpawn);
  visitor.field("spawnDuration", spawnDuration);
  visitor.field("spawnInterval", spawnInterval);
  visitor.field("forceThrow", forceThrow);
}

void KunaiSpawner::start() {
  _kunai = engine::Resources::instance().loadTemplate(pfKunai);
  _elapsed = 0.0f;
  _spawned = 0;
  // Kunai 0 is due at time 0, so it need not wait for the first update.
  SpawnDue();
}

void KunaiSpawner::update() {
  _elapsed += time().deltaTime();
  SpawnDue();
}

void KunaiSpawner::SpawnDue() {
  // With such an interval the due time would never grow towards `spawnDuration` and the loop below
  // could run forever, so a single kunai is spawned instead.
  if (spawnInterval <= 0.0f) {
    if (_spawned == 0) SpawnKunai();
    return;
  }
  for (;;) {
    // With the defaults, a clock at 0.25 s and one kunai out, those due at 0.1 and 0.2 s spawn now
    // and the one due at 0.3 s waits. The last index is 29, as 30 * 0.1 reaches the duration.
    const float due = static_cast<float>(_spawned) * spawnInterval;
    if (due >= spawnDuration || due > _elapsed + kTimeTolerance) return;
    SpawnKunai();
  }
}

void KunaiSpawner::SpawnKunai() {
  // Counted before the early return below, because SpawnDue's loop ends only if every call raises
  // the count, even without a template.
  ++_spawned;
  SkillCues::Play("PlayKunaiRain");
  engine::Random& draws = random();
  // Separate statements fix the order of the three draws, which a single expression would not
  // guarantee.
  const float a = draws.range(-radiusSpawn, radiusSpawn);
  const float b = draws.range(-radiusSpawn, radiusSpawn);
  const float c = draws.range(-radiusSpawn, radiusSpawn);
  if (_kunai == nullptr) return;
  // The offsets follow the spawner's own axes, so the box turns with it.
  const engine::Transform& t = transform();
  const glm::vec3 position = t.position() + a * t.forward() + b * t.right() + c * t.up();
  const Game* g = game();
  engine::GameObject& kunai =
      world()->instantiate(*_kunai, position, t.rotation(), g != nullptr ? g->trash.get() : nullptr);
  if (auto* body = kunai.getComponent<engine::Rigidbody>())
    body->addForce(kunai.transform().forward() * forceThrow, engine::ForceMode::VelocityChange);
  world()->destroy(kunai, KUNAI_LIFE);
  engine::Trace::event("kunai_spawned").str("name", kunai.name()).integer("index", _spawned);
}

}  // namespace Quorvex
