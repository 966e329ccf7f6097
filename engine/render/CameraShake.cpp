/*
 * Runs one shake per activation: onEnable records the camera and its resting offset, update writes
 * that rest plus the current displacement, and restore puts the rest back on expiry or early
 * disabling.
 */
#include "engine/render/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

void CameraShake::reflect(FieldVisitor& visitor) {
  visitor.field("camera", camera, "Camera");
  visitor.field("duration", duration);
  visitor.field("delay", delay);
  visitor.field("repeat", repeat);
  visitor.field("strength", strength);
  visitor.field("step", step);
}

float CameraShake::totalTime() const {
  return std::max(delay, 0.0f) + std::max(duration, 0.0f) * static_cast<float>(std::max(repeat, 0));
}

float CameraShake::offsetAt(float elapsed) const {
  const float t = elapsed - std::max(delay, 0.0f);
  if (t < 0.0f || duration <= 0.0f || elapsed >= totalTime()) return 0.0f;
  const float inRun = std::fmod(t, duration);
  // With the default settings at 0.05 s, size is 0.05 * (1 - 0.25) = 0.0375; floor(0.05 / 0.03) is
  // 1, odd, so the result is -0.0375.
  const float size = strength * (1.0f - inRun / duration);
  const bool flipped = step > 0.0f && static_cast<long>(std::floor(inRun / step)) % 2 == 1;
  return flipped ? -size : size;
}

void CameraShake::onEnable() {
  elapsed_ = 0.0f;
  // Held apart from `camera`, so reassigning that field mid-shake still restores the camera that
  // was displaced.
  shaken_ = camera;
  Camera* target = shaken_.get();
  rest_ = target != nullptr ? target->viewOffset : glm::vec2(0.0f);
  running_ = true;
  apply(offsetAt(0.0f));
}

void CameraShake::update() {
  if (!running_) return;
  elapsed_ += time().deltaTime();
  if (elapsed_ < totalTime()) {
    apply(offsetAt(elapsed_));
    return;
  }
  restore();
  gameObject().setActive(false);
}

void CameraShake::onDisable() {
  restore();
}

void CameraShake::apply(float offset) {
  if (Camera* target = shaken_.get()) target->viewOffset = rest_ + glm::vec2(offset, 0.0f);
}

void CameraShake::restore() {
  // Makes a second call harmless, as when update has restored and onDisable follows.
  if (!running_) return;
  running_ = false;
  if (Camera* target = shaken_.get()) target->viewOffset = rest_;
  shaken_.reset();
}

}  // namespace engine
