#include "game/core/Game.h"

namespace Quorvex {

void Game::awake() {
  QXBehaviour::awake();
  setGame(this);
}

}  // namespace Quorvex
