#include "game/player/Player.h"

#include "engine/core/Trace.h"

namespace Quorvex {

void Player::awake() {
  QXBehaviour::awake();
  setPlayer(this);
}

void Player::SetControl(bool control, float revertTime) {
  _isControllable = control;
  _revert.cancel();
  engine::Trace::event("player_control").flag("control", control).num("revert", revertTime);
  if (revertTime <= 0.0f) return;
  _revert = InvokeCallback(revertTime, [this, control] {
    _isControllable = !control;
    engine::Trace::event("player_control").flag("control", !control).str("reason", "revert");
  });
}

}  // namespace Quorvex
