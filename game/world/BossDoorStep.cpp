/*
 * Runs the base activation first, then waits one second and unlocks the gate. The gate is looked
 * up after the wait, so a step without one simply does nothing more.
 */
#include "game/world/BossDoorStep.h"

#include "engine/core/GameObject.h"
#include "game/world/BossDoor.h"

namespace Quorvex {

void BossDoorStep::ActivateEnemies() {
  Step::ActivateEnemies();
  InvokeCallback(1.0f, [self = engine::Ref<BossDoorStep>(this)] {
    BossDoorStep* step = self.get();
    if (step == nullptr) return;
    if (BossDoor* door = step->gameObject().getComponentInChildren<BossDoor>()) door->Unlock();
  });
}

}  // namespace Quorvex
