/*
 * Starts a camera shake by copying its parameters into the effect and switching the effect's
 * object on; that object's active flag is the one record that a shake is running.
 */
#include "game/enemies/Cam.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"

namespace Quorvex {

void Cam::reflect(engine::FieldVisitor& visitor) {
  visitor.field("qxCamera", qxCamera, "Camera");
  visitor.field("effectHandler", effectHandler, "CameraShake");
  visitor.field("aimReach", aimReach);
}

void Cam::awake() {
  QXBehaviour::awake();
  setCam(this);
}

void Cam::Shake(float duration, float delay, int repeat, float strength, float step) {
  engine::CameraShake* effect = effectHandler.get();
  // Without an effect the request is dropped silently, with no trace event.
  if (effect == nullptr) return;
  if (effect->gameObject().activeSelf()) {
    engine::Trace::event("camera_shake").str("result", "busy").num("strength", strength);
    return;
  }
  effect->camera = qxCamera;
  effect->duration = duration;
  effect->delay = delay;
  effect->repeat = repeat;
  effect->strength = strength;
  effect->step = step;
  // Switched on last, so the effect has the camera and all five values in place before it becomes
  // active.
  effect->gameObject().setActive(true);
  engine::Trace::event("camera_shake")
      .str("result", "started")
      .num("duration", duration)
      .integer("repeat", repeat)
      .num("strength", strength);
}

}  // namespace Quorvex
