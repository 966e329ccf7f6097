#include "game/player/Player.h"

namespace Quorvex {

void Player::awake() {
  QXBehaviour::awake();
  setPlayer(this);
}

}  // namespace Quorvex
