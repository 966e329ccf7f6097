/*
 * Hands out a fixed ring of fracture copies found among the object's children. Each public entry
 * point runs Collect first, so the pool works even when it is asked for a copy before its own
 * start.
 */
#include "game/enemies/ItemPool.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/enemies/PoolObjFracture.h"

namespace Quorvex {

void ItemPool::reflect(engine::FieldVisitor& visitor) {
  visitor.field("poolType", poolType, PART_TYPE_NAMES);
}

void ItemPool::start() {
  Collect();
}

void ItemPool::Collect() {
  // Collecting again would list each copy twice and restart the turn.
  if (_collected) return;
  _collected = true;
  for (engine::Transform* child : transform().children()) {
    if (PoolObjFracture* copy = child->gameObject().getComponent<PoolObjFracture>())
      objFractureList.emplace_back(copy);
  }
  currentPooledObject = -1;
  // The last valid index, not the count: 3 copies give 2, none gives -1.
  maxSize = static_cast<int>(objFractureList.size()) - 1;
}

PoolObjFracture* ItemPool::GetFromPool() {
  Collect();
  if (maxSize < 0) {
    engine::Trace::event("fracture_pool_empty").str("pool", PartTypeName(poolType));
    return nullptr;
  }
  int next = currentPooledObject + 1;
  // With maxSize 2, the index after 2 would be 3 and wraps to 0.
  if (next > maxSize) next = 0;
  currentPooledObject = next;
  engine::Trace::event("fracture_pool_hand_out").str("pool", PartTypeName(poolType)).integer("index", next);
  return objFractureList[static_cast<std::size_t>(next)].get();
}

void ItemPool::ResetPool() {
  Collect();
  for (const engine::Ref<PoolObjFracture>& copy : objFractureList) {
    if (PoolObjFracture* c = copy.get()) c->PosReplaceFractures();
  }
}

}  // namespace Quorvex
