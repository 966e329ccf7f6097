#pragma once

namespace engine {
class Component;
}

namespace Quorvex {

// Whether the player's keys and finger reach a reader of them (the sign keys, the ultimate's key,
// the drag that turns the view). They do not while something covers it: a panel over the game
// drawn above the screen that holds the reader (an advertisement, the settings, the offline
// notice, the pause panel: a modal canvas), an advertisement being asked for, which covers the game
// from the request, or the services' rating popup.
class InputGate {
 public:
  static bool Reaches(const engine::Component& reader);
};

}  // namespace Quorvex
