#pragma once

namespace engine {
class GameObject;
}

namespace Quorvex {

// The one-in-four swap of a crate or barrel for its coin variant, shared by both props.
class CoinVariant {
 public:
  CoinVariant() = delete;

  // Draws a uniform integer 0..3 from the world's random source; on 0 moves `variant` under the
  // prop's parent, switches it on and switches the prop off. True when swapped.
  static bool MaybeSwap(engine::GameObject& prop, engine::GameObject* variant);
};

}  // namespace Quorvex
