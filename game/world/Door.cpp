/*
 * Swings two child wings in opposite directions with one tween sequence, and exposes Open in the
 * operation table so that it can be called by name.
 */
#include "game/world/Door.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"

namespace Quorvex {

namespace {

constexpr float kWingAngle = 130.0f;
constexpr float kSwingDuration = 1.0f;
constexpr float kSecondWingDelay = 0.1f;

glm::quat yaw(float degrees) {
  return glm::quat(glm::radians(glm::vec3(0.0f, degrees, 0.0f)));
}

}  // namespace

void Door::Open() {
  if (_open) return;
  // Set before any movement, so isOpen() is true from the start of the swing, and also when there
  // is no tween manager or fewer than two wings.
  _open = true;
  engine::Trace::event("door_open").str("name", name());
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr || transform().childCount() < 2) return;
  engine::Transform& first = transform().child(0);
  engine::Transform& second = transform().child(1);
  tweens->sequence()
      .append(tweens->localRotateTo(first, yaw(kWingAngle), kSwingDuration).ease(engine::Ease::OutBounce))
      .insert(kSecondWingDelay,
              tweens->localRotateTo(second, yaw(-kWingAngle), kSwingDuration).ease(engine::Ease::OutBounce));
}

const engine::OperationTable& Door::operations() const {
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Door>(QXBehaviour::operations()).add("Open", &Door::Open).build();
  return table;
}

}  // namespace Quorvex
