#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The level instance in the scene: a chain of steps played in order.
class Map : public QXBehaviour {
  ENGINE_COMPONENT(Map)
};

}  // namespace Quorvex
