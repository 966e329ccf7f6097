#include "game/player/Character.h"

#include "engine/core/FieldVisitor.h"

namespace Quorvex {

void Character::reflect(engine::FieldVisitor& visitor) {
  visitor.field("label", label);
}

}  // namespace Quorvex
