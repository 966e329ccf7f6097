#pragma once

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
}

namespace Quorvex {

// The pause panel of a level, opened by the back gesture over the in-game overlay. While it shows
// the level stands still: the time scale is 0 and the sounds that were playing are held. Resume
// (and the back gesture) closes it and lets the level go on; Settings opens the settings panel
// over it; Home leaves the level as the in-game Back button does. Traced as "pause" with
// "opened" or "resumed".
class MenuPause : public AMenu {
  ENGINE_COMPONENT(MenuPause)

 public:
  MenuPause() = default;
  // A copy (template instantiation) starts not paused.
  MenuPause(const MenuPause& other);

  engine::Ref<engine::Button> bResume;
  engine::Ref<engine::Button> bSetting;
  engine::Ref<engine::Button> bHome;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  void Display() override;
  void Hide() override;
  void OnBack() override;

  bool IsPaused() const { return _paused; }

 private:
  void Resume();
  void Setting();
  void Home();
  void Pause();
  void Unpause();

  float _savedTimeScale = 1.0f;
  bool _paused = false;
};

}  // namespace Quorvex
