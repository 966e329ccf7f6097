/*
 * Runs the whole animation from one clock, `m_Time`: each update turns it into a fraction from 0
 * to 1 that drives the scale and, if a ShockwaveEffect sits on the same object, its intensity.
 */
#include "game/skills/Firewave.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/enemies/Cam.h"
#include "game/skills/ShockwaveEffect.h"

namespace Quorvex {

void Firewave::reflect(engine::FieldVisitor& visitor) {
  visitor.field("m_StartScale", m_StartScale);
  visitor.field("m_EndScale", m_EndScale);
  visitor.field("m_Intensity", m_Intensity);
  visitor.field("m_Duration", m_Duration);
}

void Firewave::start() {
  transform().setLocalScale(glm::vec3(m_StartScale));
}

void Firewave::update() {
  // Tested before the clock advances, so the update that reaches full size still completes and the
  // removal comes one update later.
  if (m_Time >= m_Duration && !gameObject().isDestroyed()) {
    engine::Trace::event("skill_object_destroyed").str("name", name());
    world()->destroy(gameObject());
  }
  const Cam* gameplay = cam();
  if (const engine::Camera* camera = gameplay != nullptr ? gameplay->qxCamera.get() : nullptr)
    transform().lookAt(camera->transform().position());
  m_Time += time().deltaTime();
  // The clamp stops a long frame from overshooting the end scale, and a duration of zero or less
  // counts as finished instead of being divided by.
  const float t = m_Duration > 0.0f ? std::clamp(m_Time / m_Duration, 0.0f, 1.0f) : 1.0f;
  transform().setLocalScale(glm::vec3(m_StartScale + t * (m_EndScale - m_StartScale)));
  // The sine is 0 at both ends and 1 halfway: with the defaults the peak of 0.5 comes at 0.25 s.
  if (auto* shock = gameObject().getComponent<ShockwaveEffect>())
    shock->intensity = m_Intensity * std::sin(glm::pi<float>() * t);
}

}  // namespace Quorvex
