/*
 * Lets a field visitor read and write the part type by its name.
 */
#include "game/enemies/PartPos.h"

#include "engine/core/FieldVisitor.h"

namespace Quorvex {

void PartPos::reflect(engine::FieldVisitor& visitor) {
  visitor.field("partType", partType, PART_TYPE_NAMES);
}

}  // namespace Quorvex
