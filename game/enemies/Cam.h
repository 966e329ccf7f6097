#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Camera;
}

namespace Quorvex {

// The camera that follows the fight, registered as CAM when created.
class Cam : public QXBehaviour {
  ENGINE_COMPONENT(Cam)

 public:
  engine::Ref<engine::Camera> qxCamera;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
