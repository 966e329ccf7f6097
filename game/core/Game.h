#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The game state machine, registered as GAME when created.
class Game : public QXBehaviour {
  ENGINE_COMPONENT(Game)

 public:
  void awake() override;
};

}  // namespace Quorvex
