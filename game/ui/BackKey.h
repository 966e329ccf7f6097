#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The keyboard's Escape backs out of what is on screen, as the screen's own back control would:
// it closes the settings panel, leaves a level from the in-game overlay (its Back button), and
// retries from the lose screen. Other screens have no way back and ignore it.
class BackKey : public QXBehaviour {
  ENGINE_COMPONENT(BackKey)

 public:
  static constexpr const char* KEY = "Escape";

  void update() override;

 private:
  bool CloseSettings() const;
};

}  // namespace Quorvex
