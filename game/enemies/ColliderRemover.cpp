/*
 * Walks the direct children once, destroys at most one collider on each child whose name is not
 * protected, traces the count, then destroys its own component.
 */
#include "game/enemies/ColliderRemover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace Quorvex {

void ColliderRemover::DeleteColliders() {
  engine::World& w = *world();
  int removed = 0;
  for (engine::Transform* child : transform().children()) {
    const std::string& childName = child->gameObject().name();
    // A case-sensitive substring test: "Tree_02" keeps its collider, "tree_02" loses it.
    if (childName.find(KEEP_FRONT) != std::string::npos || childName.find(KEEP_TREE) != std::string::npos)
      continue;
    // Only the component is destroyed; the child object stays in place, and a child without a
    // collider is not counted.
    if (engine::Collider* collider = child->gameObject().getComponent<engine::Collider>()) {
      w.destroy(*collider);
      ++removed;
    }
  }
  engine::Trace::event("colliders_deleted").str("name", name()).integer("removed", removed);
  w.destroy(*this);
}

const engine::OperationTable& ColliderRemover::operations() const {
  static const engine::OperationTable table =
      engine::OperationTable::Builder<ColliderRemover>(QXBehaviour::operations())
          .add("DeleteColliders", &ColliderRemover::DeleteColliders)
          .build();
  return table;
}

}  // namespace Quorvex
