#pragma once

#include "game/ui/AMenu.h"

namespace Quorvex {

// The cover shown while the first map loads; hidden each time a map has loaded.
class MenuLoading : public AMenu {
  ENGINE_COMPONENT(MenuLoading)
};

}  // namespace Quorvex
