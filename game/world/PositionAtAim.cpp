/*
 * Casts the aim ray on each update and moves the object to the result.
 */
#include "game/world/PositionAtAim.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "game/player/AimRay.h"

namespace Quorvex {

void PositionAtAim::reflect(engine::FieldVisitor& visitor) {
  int mask = static_cast<int>(canTouch);
  visitor.field("canTouch", mask);
  canTouch = static_cast<std::uint32_t>(mask);
}

void PositionAtAim::update() {
  const auto aim = AimRay::Cast(*world());
  if (!aim) return;
  engine::Transform& t = transform();
  // The shortest turn from the current up axis to the normal, applied over the present rotation,
  // so no extra spin is added.
  const glm::quat toNormal = glm::rotation(t.up(), glm::normalize(aim->normal));
  t.setPositionAndRotation(aim->point, toNormal * t.rotation());
}

}  // namespace Quorvex
