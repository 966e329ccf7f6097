#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The persisted progress of the player, registered as DATAMANAGER when created.
class DataManager : public QXBehaviour {
  ENGINE_COMPONENT(DataManager)

 public:
  void awake() override;
};

}  // namespace Quorvex
