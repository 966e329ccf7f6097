#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/PartType.h"

namespace Quorvex {

class PoolObjFracture;

// A fixed set of broken copies of one part type (the children of this object, in child order),
// handed out in turn: 0, 1, ..., maxSize, 0, 1, ... whatever their state, so the oldest shown copy
// is taken back when the pool starts again. Never grown or shrunk.
class ItemPool : public QXBehaviour {
  ENGINE_COMPONENT(ItemPool)

 public:
  std::vector<engine::Ref<PoolObjFracture>> objFractureList;
  int maxSize = -1;
  int currentPooledObject = -1;
  PartType poolType = PartType::LeftUpLeg;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;

  // The next copy in turn; null for a pool without copies.
  PoolObjFracture* GetFromPool();
  // Every copy back to rest; the hand-out index is kept.
  void ResetPool();

 private:
  void Collect();

  bool _collected = false;
};

}  // namespace Quorvex
