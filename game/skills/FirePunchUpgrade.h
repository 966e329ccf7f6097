#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace Quorvex {

// The fire of the "FirePunch" level: entry L of `fx` on (and named `fxName`, the child the
// punch's animation drives), the others off; the hit burst holds 50 x L + 50 particles.
class FirePunchUpgrade : public QXBehaviour {
  ENGINE_COMPONENT(FirePunchUpgrade)

 public:
  static constexpr int HIT_PARTICLES_BASE = 50;
  static constexpr int HIT_PARTICLES_PER_LEVEL = 50;

  std::vector<engine::Ref<engine::GameObject>> fx;
  engine::Ref<engine::ParticleSystem> fxHit;
  // The name by which the "FirePunch" animation switches the fire effect on and off.
  std::string fxName = "FirePunchFx";

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
