#pragma once

#include "game/allies/AnimalBehaviour.h"

namespace Quorvex {

// A turkey carrying a barrel of explosives: its strike blows the barrel up where it landed and a
// fresh turkey takes its place beside the ninja. A jutsu touching it removes it half a second later.
class KamikazeTurkey : public AnimalBehaviour {
  ENGINE_COMPONENT(KamikazeTurkey)

 public:
  static constexpr float REMOVE_DELAY = 0.5f;

  void Attack() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  bool _removing = false;
};

}  // namespace Quorvex
