#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
class Canvas;
}  // namespace engine

namespace Quorvex {

// The notice that the player's progress is not being kept (the current preference store says so:
// keepsProgress): shown once per run, on the first frame it is due, and OK (or the back gesture)
// closes it; the game plays on, from memory. It is due once the store has said so and the player
// is on a screen between levels (home, win, lose), never over a level in play, while an
// advertisement is being asked for or shows, over the rating popup or over another modal panel
// (it waits for them to close). Traced as "save_notice" with the store's reason when shown.
class MenuSaveNotice : public AMenu {
  ENGINE_COMPONENT(MenuSaveNotice)

 public:
  engine::Ref<engine::Button> bOk;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void OnBack() override;

  // Shows the notice if it is due now; called every frame by the game.
  void ShowWhenDue();
  bool WasShown() const { return _shown; }

 private:
  bool Due();
  bool ModalPanelShown();
  void Ok();

  bool _shown = false;
  std::vector<engine::Canvas*> _canvases;  // reused on every look
};

}  // namespace Quorvex
