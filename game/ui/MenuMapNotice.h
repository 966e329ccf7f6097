#pragma once

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
}

namespace Quorvex {

// The notice shown over the loading cover when the level's map cannot be loaded: the level is
// unavailable, and the player may try the load again. Nothing of the player's progress changes.
class MenuMapNotice : public AMenu {
  ENGINE_COMPONENT(MenuMapNotice)

 public:
  engine::Ref<engine::Button> bRetry;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

 private:
  void Retry();
};

}  // namespace Quorvex
