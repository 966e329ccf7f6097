#pragma once

#include <string>

#include "engine/core/TimerHandle.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The ninja the player controls, registered as PLAYER when created. The character that jumps from
// step to step is the Player's own transform.
class Player : public QXBehaviour {
  ENGINE_COMPONENT(Player)

 public:
  // The sign buffer: the letters tapped so far.
  std::string skillName;

  void awake() override;

  bool isControllable() const { return _isControllable; }
  // Sets the control flag; a positive `revertTime` flips it back after that many seconds (a newer
  // call replaces a pending revert).
  void SetControl(bool control, float revertTime);

 private:
  bool _isControllable = true;
  engine::TimerHandle _revert;
};

}  // namespace Quorvex
