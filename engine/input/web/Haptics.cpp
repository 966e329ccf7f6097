#include "engine/input/Haptics.h"

#include <emscripten/emscripten.h>

// A phone's browser vibrates the phone itself (the Vibration API); where the page cannot (a
// desktop browser, a phone without it), nothing is felt.
EM_JS(int, quorvex_can_vibrate, (), { return navigator.vibrate ? 1 : 0; });
EM_JS(int, quorvex_vibrate, (int milliseconds), { return navigator.vibrate(milliseconds) ? 1 : 0; });

namespace engine {

namespace {

bool& enabled() {
  static bool on = false;
  return on;
}

}  // namespace

bool Haptics::enableControllers() {
  enabled() = quorvex_can_vibrate() != 0;
  return enabled();
}

void Haptics::disableControllers() {
  enabled() = false;
}

bool Haptics::controllersEnabled() {
  return enabled();
}

bool Haptics::play(HapticPreset preset) {
  return enabled() && quorvex_vibrate(static_cast<int>(milliseconds(preset))) != 0;
}

}  // namespace engine
