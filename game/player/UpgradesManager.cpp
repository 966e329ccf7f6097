#include "game/player/UpgradesManager.h"

namespace Quorvex {

void UpgradesManager::awake() {
  QXBehaviour::awake();
  setUpgradesManager(this);
}

}  // namespace Quorvex
