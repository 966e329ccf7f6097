#pragma once

#include <cstdint>
#include <vector>

#include "game/core/QXBehaviour.h"

namespace engine {
class Collider;
class PhysicsWorld;
class TweenManager;
}  // namespace engine

namespace Quorvex {

// Pulls everything around it in: enemies come at it faster the farther they are, props and
// barrels are dragged by a steady force. Enemies walk on kinematic bodies that their agents
// carry, so a velocity would not move them: an enemy on the navigation mesh is drawn in through
// its agent (AgentController::Pull), which keeps it on the mesh, stands it still while the hole
// holds it and lets it walk on once the hole is gone; only a body off the mesh (an enemy knocked
// away) is given the velocity. When it goes, the enemies it held drop where they are.
class BlackHole : public QXBehaviour {
  ENGINE_COMPONENT(BlackHole)

 public:
  static constexpr int MAX_ENTITY_PULL = 100;

  float radiusPull = 20.0f;
  float pullForceOnDestructibles = 10.0f;
  // An enemy comes in at a velocity of its distance to the hole times this, per second.
  float pullRateOnEnemies = 1.0f;

  BlackHole() = default;
  // A copy starts without a buffer; it takes its own when created.
  BlackHole(const BlackHole& other);

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void fixedUpdate() override;
  void OnDestroyNotQuitting() override;

 private:
  void Pull(engine::Collider& collider, engine::TweenManager* tweens, int& enemies, int& props);
  void TracePull(int enemies, int props);

  std::vector<engine::Collider*> _cBuffer;
  std::uint32_t _layerMask = 0;
  double _lastTrace = -1.0;
};

}  // namespace Quorvex
