/*
 * Plays haptic presets as rumble on one SDL game controller. A single shared state holds the
 * enabled flag and the open controller; enabling only starts the SDL subsystem, and play looks for
 * a controller when it needs one, so it can be plugged in or swapped at any time.
 */
#include "engine/input/Haptics.h"

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Rumble {
  float low;   // strength of the low-frequency motor, 0..1
  float high;  // strength of the high-frequency motor, 0..1
};

Rumble rumbleOf(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Soft:
      return {0.15f, 0.25f};
    case HapticPreset::Light:
      return {0.30f, 0.40f};
    case HapticPreset::Medium:
      return {0.55f, 0.60f};
    case HapticPreset::Heavy:
      return {1.00f, 0.90f};
  }
  return {0.0f, 0.0f};
}

// Expects a strength in 0..1 and drops the fraction: 0.55 gives 36044 of 65535.
std::uint16_t motor(float strength) {
  return static_cast<std::uint16_t>(strength * 65535.0f);
}

struct HapticsState {
  bool enabled = false;
  SDL_GameController* controller = nullptr;
};

HapticsState& state() {
  static HapticsState s;
  return s;
}

void closeController(HapticsState& s) {
  if (s.controller != nullptr) SDL_GameControllerClose(s.controller);
  s.controller = nullptr;
}

// The open controller if it is still attached, else the first attached one.
SDL_GameController* attachedController(HapticsState& s) {
  if (s.controller != nullptr && SDL_GameControllerGetAttached(s.controller) == SDL_TRUE) return s.controller;
  // A detached controller is closed before its handle is replaced. If one fails to open, the
  // search goes on to the next.
  closeController(s);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) == SDL_TRUE) {
      s.controller = SDL_GameControllerOpen(i);
      if (s.controller != nullptr) break;
    }
  }
  return s.controller;
}

}  // namespace

bool Haptics::enableControllers() {
  HapticsState& s = state();
  // Repeated calls do not start the subsystem again, so the one quit in disableControllers
  // balances it.
  if (s.enabled) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::info(std::string("haptics: no game controller support (") + SDL_GetError() + ")");
    return false;
  }
  s.enabled = true;
  return true;
}

void Haptics::disableControllers() {
  HapticsState& s = state();
  if (!s.enabled) return;
  // The controller must be closed while its subsystem is still running.
  closeController(s);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s.enabled = false;
}

bool Haptics::controllersEnabled() {
  return state().enabled;
}

bool Haptics::play(HapticPreset preset) {
  HapticsState& s = state();
  if (!s.enabled) return false;
  SDL_GameController* controller = attachedController(s);
  if (controller == nullptr) return false;
  const Rumble r = rumbleOf(preset);
  // SDL returns 0 on success, so a controller that cannot rumble yields false.
  return SDL_GameControllerRumble(controller, motor(r.low), motor(r.high), milliseconds(preset)) == 0;
}

}  // namespace engine
