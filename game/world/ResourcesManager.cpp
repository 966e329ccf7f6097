#include "game/world/ResourcesManager.h"

namespace Quorvex {

void ResourcesManager::awake() {
  QXBehaviour::awake();
  setResourcesManager(this);
}

}  // namespace Quorvex
