#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Switches its own collider off `delay` seconds after each time the object is enabled (a hit
// volume that only strikes in its first moments). It never switches the collider back on.
class DeactivateCollider : public QXBehaviour {
  ENGINE_COMPONENT(DeactivateCollider)

 public:
  float delay = 0.0f;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void onEnable() override;

 private:
  engine::Ref<engine::Collider> _collider;
};

}  // namespace Quorvex
