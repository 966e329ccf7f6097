#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Rigidbody;
}

namespace Quorvex {

// A thrown shuriken: it spins until it hits something other than another shuriken, then sticks
// in it.
class Shuriken : public QXBehaviour {
  ENGINE_COMPONENT(Shuriken)

 public:
  static constexpr float SPIN_PER_FRAME = 3.0f;

  float forceForward = 1200.0f;
  float forceUp = 0.0f;
  bool hit = false;
  engine::Ref<engine::Rigidbody> rb;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void update() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  void OnDestroyNotQuitting() override;
};

}  // namespace Quorvex
