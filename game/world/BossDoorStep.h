#pragma once

#include "game/world/Step.h"

namespace Quorvex {

// A boss step: one second after its enemies wake, the boss gate under it opens.
class BossDoorStep : public Step {
  ENGINE_COMPONENT(BossDoorStep)

 public:
  void ActivateEnemies() override;
};

}  // namespace Quorvex
