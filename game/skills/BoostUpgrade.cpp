/*
 * Sets up the particle system on the same object from the "Boost" skill level, once, in awake(),
 * so a later change of level has no effect on it here.
 */
#include "game/skills/BoostUpgrade.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/skills/SkillLevel.h"

namespace Quorvex {

void BoostUpgrade::reflect(engine::FieldVisitor& visitor) {
  visitor.field("color", color);
  visitor.field("colorGradient", colorGradient);
}

void BoostUpgrade::awake() {
  QXBehaviour::awake();
  const int level = SkillLevel::Of("Boost");
  auto* particles = gameObject().getComponent<engine::ParticleSystem>();
  // Below level 1 the particle system is left just as it was configured.
  if (particles == nullptr || level < 1) return;
  particles->rate = RATE;
  // The gradient needs eight values, two RGBA colours; a shorter one keeps the configured colours,
  // and only the rate changes.
  if (level != 2 || colorGradient.size() < 8) return;
  // The tint multiplies the gradient, as a tinted particle material does.
  const glm::vec4 start{colorGradient[0], colorGradient[1], colorGradient[2], colorGradient[3]};
  const glm::vec4 end{colorGradient[4], colorGradient[5], colorGradient[6], colorGradient[7]};
  particles->setColourOverLifetime(color * start, color * end);
}

}  // namespace Quorvex
