#pragma once

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
}

namespace Quorvex {

// The chest screen that follows some wins. Here it holds the rate of those wins and the way out.
class MenuChest : public AMenu {
  ENGINE_COMPONENT(MenuChest)

 public:
  // The chest follows the wins after which the new level is a multiple of this; 3 once the
  // chest screen exists.
  static inline int LVL_RATE = 5;

  // Leaves the chest for the home screen.
  engine::Ref<engine::Button> bNext;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

 private:
  void Next();
};

}  // namespace Quorvex
