/*
 * On creation, casts one ray down from this object's own position, not the part's, and moves the
 * part to the hit point or, failing that, to another height. Without a part nothing happens.
 */
#include "game/skills/BumperProject.h"

#include <optional>

#include "engine/core/FieldVisitor.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/Player.h"

namespace Quorvex {

void BumperProject::reflect(engine::FieldVisitor& visitor) {
  visitor.field("layer", layer);
  visitor.field("bumper", bumper, "GameObject");
}

void BumperProject::awake() {
  QXBehaviour::awake();
  engine::GameObject* part = bumper.get();
  if (part == nullptr) return;
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::of(*world());
  std::optional<engine::RaycastHit> hit;
  // Without a physics world `hit` stays empty, so the code goes on as it does after a miss.
  if (physics != nullptr)
    hit = physics->raycast(transform().position(), {0.0f, -1.0f, 0.0f}, DROP_DISTANCE,
                           static_cast<std::uint32_t>(layer));
  if (hit) {
    part->transform().setPosition(hit->point);
    return;
  }
  const Player* ninja = player();
  if (ninja == nullptr) return;
  // Only y is replaced: a part at (2, 9, 4) with the ninja at height 1 ends at (2, 1, 4).
  glm::vec3 position = part->transform().position();
  position.y = ninja->transform().position().y;
  part->transform().setPosition(position);
}

}  // namespace Quorvex
