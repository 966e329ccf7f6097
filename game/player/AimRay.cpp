/*
 * Casts the aim afresh on each call, from the camera as it stands at that moment. An empty result
 * means either that no enemy was hit or that the camera or physics system is absent; callers
 * cannot tell which.
 */
#include "game/player/AimRay.h"

#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Cam.h"

namespace Quorvex {

std::optional<engine::RaycastHit> AimRay::Cast(const engine::World& world) {
  Cam* cam = QXBehaviour::cam();
  engine::Camera* camera = cam != nullptr ? cam->qxCamera.get() : nullptr;
  auto* physics = world.findSystem<engine::PhysicsWorld>();
  if (camera == nullptr || physics == nullptr) return std::nullopt;
  const engine::Camera::Ray ray = camera->viewportPointToRay({0.5f, 0.5f});
  return physics->raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                          engine::Layers::mask({"Enemy"}));
}

}  // namespace Quorvex
