#include "game/world/ResourcesManager.h"

#include "engine/core/Trace.h"

namespace Quorvex {

void ResourcesManager::awake() {
  QXBehaviour::awake();
  setResourcesManager(this);
}

void ResourcesManager::LoadMap(MapLoaded) {
  engine::Trace::event("map_load").str("status", "no catalogue");
}

}  // namespace Quorvex
