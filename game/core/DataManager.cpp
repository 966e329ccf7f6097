#include "game/core/DataManager.h"

namespace Quorvex {

void DataManager::awake() {
  QXBehaviour::awake();
  setDataManager(this);
}

}  // namespace Quorvex
