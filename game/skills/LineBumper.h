#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class SphereCollider;
}

namespace Quorvex {

// Sweeps its sphere collider forward once, then removes the whole line bumper.
class LineBumper : public QXBehaviour {
  ENGINE_COMPONENT(LineBumper)

 public:
  static constexpr float SWEEP_END = 1.0f;
  static constexpr float SWEEP_TIME = 0.2f;
  static constexpr float REMOVE_DELAY = 1.0f;

  engine::Ref<engine::SphereCollider> sphereCollider;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

 private:
  void Remove();
};

}  // namespace Quorvex
