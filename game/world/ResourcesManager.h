#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The catalogue of maps, templates and effects, registered as RESOURCESMANAGER when created.
class ResourcesManager : public QXBehaviour {
  ENGINE_COMPONENT(ResourcesManager)

 public:
  void awake() override;
};

}  // namespace Quorvex
