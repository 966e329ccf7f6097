#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;

// Shakes `camera` while its object is active: after `delay` seconds, for `duration` seconds and
// `repeat` times in a row, the camera's view is displaced sideways in its own plane by an offset
// whose sign flips every `step` seconds and whose size falls linearly from `strength` to 0 over
// each run. Only the camera's view offset moves, never its transform; the offset it had when the
// shake began is put back at the end. When the shake is over the effect switches its own object
// off, so that activating the object again starts a new shake.
class CameraShake final : public Behaviour {
  ENGINE_COMPONENT(CameraShake)

 public:
  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void update() override;
  void onDisable() override;

  Ref<Camera> camera;
  float duration = 0.2f;
  float delay = 0.0f;
  int repeat = 1;
  float strength = 0.05f;
  float step = 0.03f;

  // The sideways offset of the shake `elapsed` seconds after it began (0 outside the runs).
  float offsetAt(float elapsed) const;
  // Seconds from the start of the shake to its end.
  float totalTime() const;

 private:
  void apply(float offset);
  void restore();

  Ref<Camera> shaken_;  // the camera the running shake displaces
  glm::vec2 rest_{0.0f};
  float elapsed_ = 0.0f;
  bool running_ = false;
};

}  // namespace engine
