#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The camera that follows the fight, registered as CAM when created.
class Cam : public QXBehaviour {
  ENGINE_COMPONENT(Cam)

 public:
  void awake() override;
};

}  // namespace Quorvex
