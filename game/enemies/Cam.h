#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Camera;
class CameraShake;
}  // namespace engine

namespace Quorvex {

// The camera that follows the fight, registered as CAM when created. It shakes the game camera
// through the camera-shake effect on an object of its own, inactive while no shake runs.
class Cam : public QXBehaviour {
  ENGINE_COMPONENT(Cam)

 public:
  engine::Ref<engine::Camera> qxCamera;
  engine::Ref<engine::CameraShake> effectHandler;
  // How far the aim ray reaches (metres, AimRay).
  float aimReach = 12.0f;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  // Shakes `qxCamera`: after `delay` seconds, `repeat` runs of `duration` seconds whose sideways
  // offset flips every `step` seconds and falls from `strength` to 0. A shake already running
  // keeps going and this one is dropped.
  void Shake(float duration, float delay, int repeat, float strength, float step);
};

}  // namespace Quorvex
