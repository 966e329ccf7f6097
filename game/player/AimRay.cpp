/*
 * Finds the point the player aims at by casting a ray from the centre of the gameplay camera's
 * view, then, unless that ray met the ground, a second one straight down. The result carries the
 * surface normal and how the point was reached, so callers can lay an object on the surface and
 * trace the case.
 */
#include "game/player/AimRay.h"

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Cam.h"

namespace Quorvex {

namespace {

constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};

bool OnLayer(const engine::RaycastHit& hit, int layer) {
  return hit.collider != nullptr && hit.collider->gameObject().layer() == layer;
}

// The ground straight below `point`, or `point` itself lying flat when there is none.
AimRay::Aim Below(const engine::PhysicsWorld& physics, const glm::vec3& point, AimRay::Landing landing) {
  const auto ground =
      physics.raycast(point, kDown, engine::PhysicsWorld::kMaxRayDistance, engine::Layers::mask({"Ground"}));
  // Without ground the normal is straight up, so callers can still orient to it.
  if (!ground) return {point, {0.0f, 1.0f, 0.0f}, landing};
  return {ground->point, ground->normal, landing};
}

}  // namespace

std::optional<AimRay::Aim> AimRay::Cast(const engine::World& world) {
  const Cam* cam = QXBehaviour::cam();
  const engine::Camera* camera = cam != nullptr ? cam->qxCamera.get() : nullptr;
  const auto* physics = world.findSystem<engine::PhysicsWorld>();
  if (camera == nullptr || physics == nullptr) return std::nullopt;
  const engine::Camera::Ray ray = camera->viewportPointToRay({0.5f, 0.5f});
  const auto hit =
      physics->raycast(ray.origin, ray.direction, cam->aimReach, engine::Layers::mask({"Enemy", "Ground"}));
  // With a reach of 30, the downward ray starts 30 along the view direction.
  if (!hit) return Below(*physics, ray.origin + ray.direction * cam->aimReach, Landing::AtReach);
  if (OnLayer(*hit, engine::Layers::nameToLayer("Enemy")))
    return Below(*physics, hit->point, Landing::BelowEnemy);
  // The mask admits two layers, so a hit that is not an enemy is ground.
  return Aim{hit->point, hit->normal, Landing::Ground};
}

const char* AimRay::NameOf(Landing landing) {
  switch (landing) {
    case Landing::Ground:
      return "ground";
    case Landing::BelowEnemy:
      return "below_enemy";
    case Landing::AtReach:
      break;
  }
  return "at_reach";
}

}  // namespace Quorvex
