#pragma once

#include "game/core/QXBehaviour.h"
#include "game/enemies/PartType.h"

namespace Quorvex {

// Marks the point of an enemy's body where the fragments of one part type appear: the point is
// this object's transform.
class PartPos : public QXBehaviour {
  ENGINE_COMPONENT(PartPos)

 public:
  PartType partType = PartType::LeftUpLeg;

  void reflect(engine::FieldVisitor& visitor) override;
  engine::Transform& partPos() { return transform(); }
};

}  // namespace Quorvex
