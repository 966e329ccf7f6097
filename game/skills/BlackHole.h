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

// Pulls everything around it in: enemies fly at it faster the farther they are, props and
// barrels are dragged by a steady force. When it goes, the enemies it held drop where they are.
class BlackHole : public QXBehaviour {
  ENGINE_COMPONENT(BlackHole)

 public:
  static constexpr int MAX_ENTITY_PULL = 100;

  float radiusPull = 20.0f;
  float pullForceOnDestructibles = 10.0f;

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
