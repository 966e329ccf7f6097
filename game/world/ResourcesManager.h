#pragma once

#include <functional>

#include "game/core/QXBehaviour.h"

namespace Quorvex {

class Map;

// The catalogue of maps, templates and effects, registered as RESOURCESMANAGER when created.
class ResourcesManager : public QXBehaviour {
  ENGINE_COMPONENT(ResourcesManager)

 public:
  using MapLoaded = std::function<void(Map*)>;

  void awake() override;

  // Loads and instantiates the map of the current level under the game object, then calls
  // `onMapLoaded` with it on a later frame.
  virtual void LoadMap(MapLoaded onMapLoaded);
  // Does nothing: the map asset is released by the next load after the level changes.
  void UnloadMap() {}
};

}  // namespace Quorvex
