/*
 * Applies the level as repeated steps, once at creation, to whichever of the line and the capsule
 * exist, then moves the end marker. At level 0 the loop does not run, but the marker is still
 * placed.
 */
#include "game/skills/MutationUpgrade.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/skills/SkillLevel.h"

namespace Quorvex {

namespace {

// The line's point `index` in the line's own space (world or local).
glm::vec3 RawPoint(const engine::LineRenderer& line, std::size_t index) {
  // A point has to be in this space before it can go back through setPosition.
  const glm::vec3 world = line.worldPosition(index);
  return line.useWorldSpace ? world : line.transform().inverseTransformPoint(world);
}

}  // namespace

void MutationUpgrade::reflect(engine::FieldVisitor& visitor) {
  visitor.field("hit", hit, "Transform");
}

void MutationUpgrade::awake() {
  QXBehaviour::awake();
  auto* line = gameObject().getComponentInChildren<engine::LineRenderer>(true);
  auto* capsule = gameObject().getComponentInChildren<engine::CapsuleCollider>(true);
  const bool hasEnd = line != nullptr && line->positionCount() >= 2;
  const int level = SkillLevel::Of("Mutation");
  // The steps add up: level 2 widens the line by 2 * 0.5 = 1, scales its second point by 1.5 * 1.5
  // = 2.25 and the radius by 1.25 * 1.25 = 1.5625.
  for (int i = 0; i < level; ++i) {
    if (line != nullptr) line->width += WIDTH_STEP;
    if (hasEnd) line->setPosition(1, RawPoint(*line, 1) * LENGTH_FACTOR);
    if (capsule != nullptr) capsule->setRadius(capsule->radius() * RADIUS_FACTOR);
  }
  // Comes after the loop so that the marker gets the final end of the beam.
  if (hasEnd && hit) hit->setPosition(line->worldPosition(1));
}

}  // namespace Quorvex
