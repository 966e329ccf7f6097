/*
 * Applies one skill level's look once, at creation, by slicing flat float lists into colours with
 * the level as index. The hand colours and the particle gradients are checked separately, so a
 * list too short for the level leaves only its own targets as they were.
 */
#include "game/skills/DarkHandsUpgrade.h"

#include <glm/vec4.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/skills/SkillLevel.h"

namespace Quorvex {

namespace {

constexpr std::size_t kColour = 4;
constexpr std::size_t kGradient = 8;

// Does no range check: the caller must make sure that `offset` + 3 is still inside `values`.
glm::vec4 ColourAt(const std::vector<float>& values, std::size_t offset) {
  return {values[offset], values[offset + 1], values[offset + 2], values[offset + 3]};
}

}  // namespace

void DarkHandsUpgrade::reflect(engine::FieldVisitor& visitor) {
  visitor.field("renderers", renderers, "MeshRenderer");
  visitor.field("particleSystems", particleSystems, "ParticleSystem");
  visitor.field("handsColor", handsColor);
  visitor.field("fxColors", fxColors);
  visitor.field("fxUp2", fxUp2, "GameObject");
  visitor.field("fxUp3", fxUp3, "GameObject");
}

void DarkHandsUpgrade::awake() {
  QXBehaviour::awake();
  const int level = SkillLevel::Of("DarkHands");
  // A negative level would turn into a huge index in the cast below, so it leaves everything
  // untouched.
  if (level < 0) return;
  const auto index = static_cast<std::size_t>(level);
  // Level 1 needs (1 + 1) * 4 = 8 floats and reads entries 4 to 7.
  if ((index + 1) * kColour <= handsColor.size()) {
    const glm::vec4 colour = ColourAt(handsColor, index * kColour);
    for (const engine::Ref<engine::MeshRenderer>& renderer : renderers) {
      if (engine::MeshRenderer* hand = renderer.get()) hand->setColour(engine::MeshRenderer::kColour, colour);
    }
  }
  if (level == 1 && fxUp2) fxUp2->setActive(true);
  if (level == 2 && fxUp3) fxUp3->setActive(true);
  // Level 1 needs 16 floats here: the start colour is entries 8 to 11, the end colour 12 to 15.
  // This check returns, so it has to stay behind the extra effects, which do not depend on the
  // list.
  if ((index + 1) * kGradient > fxColors.size()) return;
  const glm::vec4 start = ColourAt(fxColors, index * kGradient);
  const glm::vec4 end = ColourAt(fxColors, index * kGradient + kColour);
  for (const engine::Ref<engine::ParticleSystem>& system : particleSystems) {
    if (engine::ParticleSystem* particles = system.get()) particles->setColourOverLifetime(start, end);
  }
}

}  // namespace Quorvex
