/*
 * At start, passes the barrel's own object and its coin variant to CoinVariant::MaybeSwap, which
 * holds the swap logic.
 */
#include "game/world/Barrel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/world/CoinVariant.h"

namespace Quorvex {

void Barrel::reflect(engine::FieldVisitor& visitor) {
  visitor.field("coinBarrel", coinBarrel, "GameObject");
}

void Barrel::start() {
  QXBehaviour::start();
  CoinVariant::MaybeSwap(gameObject(), coinBarrel.get());
}

}  // namespace Quorvex
