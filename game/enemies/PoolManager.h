#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/PartType.h"

namespace Quorvex {

class ItemPool;
class PoolObjFracture;

// Every fragment pool of the scene, reached as ResourcesManager.poolManager.
class PoolManager : public QXBehaviour {
  ENGINE_COMPONENT(PoolManager)

 public:
  std::vector<engine::Ref<ItemPool>> itemPools;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;

  // The next copy of the first pool serving `partType`; null (and traced) when no pool serves it.
  PoolObjFracture* GetFracturePrefab(PartType partType);
  // Every copy of every pool back to rest, pools in list order.
  void ResetPools();

 private:
  // Switches every hidden piece of every copy on, all together, and then off again: the physics
  // of the pieces, and the room the simulation needs to hold all of them at once, exist before
  // play, so that showing fragments later creates nothing.
  void PreparePieces();
};

}  // namespace Quorvex
