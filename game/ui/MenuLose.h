#pragma once

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
}

namespace Quorvex {

// The screen of a lost level: retry it, or skip it for a rewarded advertisement.
class MenuLose : public AMenu {
  ENGINE_COMPONENT(MenuLose)

 public:
  engine::Ref<engine::Button> bRetry;
  engine::Ref<engine::Button> bSkip;
  // Moves on without an advertisement reward; hidden on every display.
  engine::Ref<engine::Button> bNext;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void Display() override;
  // Back from a lost level retries it.
  void OnBack() override;

 private:
  void Retry();
  void Skip();
  void Next();
};

}  // namespace Quorvex
