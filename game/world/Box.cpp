/*
 * At start, passes the crate's own object and its coin variant to CoinVariant::MaybeSwap, which
 * holds the swap logic.
 */
#include "game/world/Box.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/world/CoinVariant.h"

namespace Quorvex {

void Box::reflect(engine::FieldVisitor& visitor) {
  visitor.field("coinBox", coinBox, "GameObject");
}

void Box::start() {
  QXBehaviour::start();
  CoinVariant::MaybeSwap(gameObject(), coinBox.get());
}

}  // namespace Quorvex
