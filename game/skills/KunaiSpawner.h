#pragma once

#include <memory>

#include "engine/core/FieldVisitor.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Template;
}

namespace Quorvex {

// Rains kunai: from the moment it is switched on, one every `spawnInterval` seconds for
// `spawnDuration` seconds, each from a random point of a box around it, thrown along its forward
// axis.
class KunaiSpawner : public QXBehaviour {
  ENGINE_COMPONENT(KunaiSpawner)

 public:
  static constexpr float KUNAI_LIFE = 3.0f;

  engine::AssetRef pfKunai;
  float radiusSpawn = 3.0f;
  float spawnDuration = 3.0f;
  float spawnInterval = 0.1f;
  float forceThrow = 50.0f;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void update() override;

  void SpawnKunai();
  int spawned() const { return _spawned; }

 private:
  // Spawns every kunai due by `_elapsed`: kunai k is due at k * spawnInterval, before the stop.
  void SpawnDue();

  std::shared_ptr<const engine::Template> _kunai;
  float _elapsed = 0.0f;
  int _spawned = 0;
};

}  // namespace Quorvex
