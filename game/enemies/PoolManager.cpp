/*
 * Hands out broken copies by part type and puts them back to rest. At start the manager takes the
 * resources manager's pool slot, unless another already holds it, then prepares the hidden pieces.
 * Lookups and resets later walk the same list of pools in order, passing over references that no
 * longer resolve.
 */
#include "game/enemies/PoolManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/enemies/ItemPool.h"
#include "game/enemies/PoolObjFracture.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

void PoolManager::reflect(engine::FieldVisitor& visitor) {
  visitor.field("itemPools", itemPools, "ItemPool");
}

void PoolManager::start() {
  ResourcesManager* resources = resourcesManager();
  if (resources != nullptr && resources->poolManager.get() == nullptr) resources->poolManager = this;
  PreparePieces();
}

void PoolManager::PreparePieces() {
  std::vector<engine::Ref<engine::GameObject>> prepared;
  for (const engine::Ref<ItemPool>& pool : itemPools) {
    const ItemPool* p = pool.get();
    if (p == nullptr) continue;
    for (const engine::Transform* copy : p->transform().children()) {
      if (copy->gameObject().getComponent<PoolObjFracture>() == nullptr) continue;
      for (engine::Transform* piece : copy->children()) {
        // Pieces already showing are not remembered, so the second pass cannot hide them.
        if (piece->gameObject().activeSelf()) continue;
        piece->gameObject().setActive(true);
        prepared.emplace_back(&piece->gameObject());
      }
    }
  }
  // This is a separate loop so that every prepared piece is active at the same time before the
  // first goes off; each reference is resolved again in case its object went away meanwhile.
  for (const engine::Ref<engine::GameObject>& piece : prepared) {
    if (engine::GameObject* o = piece.get()) o->setActive(false);
  }
  engine::Trace::event("fracture_pieces_prepared")
      .integer("pieces", static_cast<std::int64_t>(prepared.size()));
}

PoolObjFracture* PoolManager::GetFracturePrefab(PartType partType) {
  for (const engine::Ref<ItemPool>& pool : itemPools) {
    ItemPool* p = pool.get();
    if (p != nullptr && p->poolType == partType) return p->GetFromPool();
  }
  engine::Trace::event("fracture_pool_missing").str("part", PartTypeName(partType));
  return nullptr;
}

void PoolManager::ResetPools() {
  for (const engine::Ref<ItemPool>& pool : itemPools) {
    if (ItemPool* p = pool.get()) p->ResetPool();
  }
  engine::Trace::event("fracture_pools_reset").integer("pools", static_cast<std::int64_t>(itemPools.size()));
}

}  // namespace Quorvex
