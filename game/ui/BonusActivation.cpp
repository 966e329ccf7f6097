#include "game/ui/BonusActivation.h"

#include "engine/core/FieldVisitor.h"

namespace Quorvex {

void BonusActivation::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bonus", bonus, BonusManager::BonusNames());
}

}  // namespace Quorvex
