/*
 * Resizes the laser once, at creation, from its skill data. Length and radius are looked up
 * separately, so a level without one of the values, or a missing component, leaves just that part
 * as it was.
 */
#include "game/skills/LaserUpgrade.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/player/SkillDatas.h"
#include "game/player/UpgradesManager.h"
#include "game/skills/SkillLevel.h"

namespace Quorvex {

namespace {

// Stretches the line away from its first point by `scale`.
void ScaleLength(engine::LineRenderer& line, float scale) {
  // A single point has no length to stretch.
  if (line.positionCount() < 2) return;
  // Points are read in world space but written back in the line's own space, so a local line needs
  // the conversion first.
  const auto raw = [&line](std::size_t i) {
    const glm::vec3 world = line.worldPosition(i);
    return line.useWorldSpace ? world : line.transform().inverseTransformPoint(world);
  };
  // The first point stays put: with a scale of 1.5, a point 4 units away from it ends up 6 units
  // away in the same direction.
  const glm::vec3 origin = raw(0);
  for (std::size_t i = 1; i < line.positionCount(); ++i)
    line.setPosition(i, origin + (raw(i) - origin) * scale);
}

}  // namespace

void LaserUpgrade::awake() {
  QXBehaviour::awake();
  const UpgradesManager* upgrades = upgradesManager();
  const SkillDatas* datas = upgrades != nullptr ? upgrades->GetDatas("Laser") : nullptr;
  if (datas == nullptr) return;
  const int level = SkillLevel::Of("Laser");
  if (auto* line = gameObject().getComponentInChildren<engine::LineRenderer>(true)) {
    if (const std::optional<float> height = datas->colliderHeightAt(level)) ScaleLength(*line, *height);
  }
  if (auto* capsule = gameObject().getComponentInChildren<engine::CapsuleCollider>(true)) {
    if (const std::optional<float> size = datas->colliderSizeAt(level)) capsule->setRadius(*size);
  }
}

}  // namespace Quorvex
