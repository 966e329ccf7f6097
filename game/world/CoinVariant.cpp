/*
 * Gives a prop a one-in-four chance of being replaced by its variant, and leaves both untouched
 * when it returns false.
 */
#include "game/world/CoinVariant.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Quorvex {

namespace {
constexpr int kOneIn = 4;
}

bool CoinVariant::MaybeSwap(engine::GameObject& prop, engine::GameObject* variant) {
  if (variant == nullptr || prop.world() == nullptr) return false;
  if (prop.world()->random().range(0, kOneIn) != 0) return false;
  // Reparenting comes before the prop is switched off, because a variant nested under the prop
  // would go inactive with it.
  variant->transform().setParent(prop.transform().parent());
  variant->setActive(true);
  prop.setActive(false);
  engine::Trace::event("coin_variant").str("prop", prop.name()).str("variant", variant->name());
  return true;
}

}  // namespace Quorvex
