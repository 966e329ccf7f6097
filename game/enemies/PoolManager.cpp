#include "game/enemies/PoolManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"
#include "game/enemies/ItemPool.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

void PoolManager::reflect(engine::FieldVisitor& visitor) {
  visitor.field("itemPools", itemPools, "ItemPool");
}

void PoolManager::start() {
  ResourcesManager* resources = resourcesManager();
  if (resources != nullptr && resources->poolManager.get() == nullptr) resources->poolManager = this;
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
