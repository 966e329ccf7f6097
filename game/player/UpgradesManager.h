#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The registry of skill data and upgrade levels, registered as UPGRADESMANAGER when created.
class UpgradesManager : public QXBehaviour {
  ENGINE_COMPONENT(UpgradesManager)

 public:
  void awake() override;
};

}  // namespace Quorvex
