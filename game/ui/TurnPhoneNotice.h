#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// Asks for the phone to be turned upright: while the screen is wider than tall, `panel` (a modal
// canvas drawn over everything) shows and the world's time is held (Time::hold), so nothing moves
// under it; once the screen is taller than wide again, the panel goes and time runs again. In a
// level being played, turning the phone opens the pause panel first (as leaving the window does),
// so the level waits for Resume when the phone is upright. Traced as "turn_notice" with "shown".
class TurnPhoneNotice : public QXBehaviour {
  ENGINE_COMPONENT(TurnPhoneNotice)

 public:
  TurnPhoneNotice() = default;
  // A copy (template instantiation) starts hidden.
  TurnPhoneNotice(const TurnPhoneNotice& other);

  engine::Ref<engine::GameObject> panel;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;
  void onDisable() override;

  bool IsShown() const { return _shown; }

 private:
  void Show();
  void HideNotice();
  void PauseTheLevel();

  bool _shown = false;
};

}  // namespace Quorvex
