#pragma once

namespace engine {

// The pulse presets of the haptics layer, from the faintest to the strongest.
enum class HapticPreset { Soft, Light, Medium, Heavy };

// Haptic feedback, felt as rumble on a game controller. Controllers are reached only after
// enableControllers(), which starts the game-controller support of the platform layer (never its
// video); headless runs never call it, so there nothing is felt and nothing is opened. Plugging a
// controller in later is noticed at the next pulse while the window's events are being pumped.
class Haptics {
 public:
  Haptics() = delete;

  // False when game controllers cannot be used on this machine.
  static bool enableControllers();
  static void disableControllers();
  static bool controllersEnabled();

  // Plays the preset on the first attached game controller that can rumble; true when one did.
  static bool play(HapticPreset preset);
};

}  // namespace engine
