#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The ninja the player controls, registered as PLAYER when created.
class Player : public QXBehaviour {
  ENGINE_COMPONENT(Player)

 public:
  void awake() override;
};

}  // namespace Quorvex
