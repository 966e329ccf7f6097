#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Keeps its object facing the gameplay camera (health bars, speech bubbles, sprites in the world).
class LookAtCam : public QXBehaviour {
  ENGINE_COMPONENT(LookAtCam)

 public:
  void update() override;
};

}  // namespace Quorvex
