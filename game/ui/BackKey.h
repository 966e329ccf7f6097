#pragma once

#include <vector>

#include "game/core/QXBehaviour.h"

namespace engine {
class Canvas;
}

namespace Quorvex {

// The keyboard's Escape is the back gesture of a phone: it goes to the topmost thing shown, and
// only to it. A panel over the game closes as its own close control would (an advertisement once
// it offers its close, the settings panel; the offline notice has no way out and takes the gesture
// for nothing); otherwise the screen on top goes back one step as it defines it (BackHandler):
// the upgrade and skins screens back to home, the lose screen retries, the win and chest screens go
// on, a level opens its pause panel, the home screen does nothing. While an advertisement is being
// asked for or shows, the gesture is the advertisement's; while the services' rating popup shows,
// it closes the popup.
class BackKey : public QXBehaviour {
  ENGINE_COMPONENT(BackKey)

 public:
  static constexpr const char* KEY = "Escape";

  void update() override;

 private:
  bool CloseRating() const;
  bool GiveToAdvertisement() const;
  void GiveToTopmost();
  // The component with a way back that the canvas belongs to, or null.
  static engine::Component* HandlerOf(const engine::Canvas& canvas);

  std::vector<engine::Canvas*> _canvases;  // reused on every press
};

}  // namespace Quorvex
