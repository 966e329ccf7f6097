#pragma once

#include <cstdint>

namespace engine {

// The pulse presets of the haptics layer, from the faintest to the strongest.
enum class HapticPreset { Soft, Light, Medium, Heavy };

// Haptic feedback, felt as rumble on a game controller (in a browser, as the phone's own vibration:
// there enableControllers() is true where the page can vibrate). Controllers are reached only after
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

  // How long a preset's pulse lasts.
  static constexpr std::uint32_t milliseconds(HapticPreset preset) {
    switch (preset) {
      case HapticPreset::Soft:
        return 15;
      case HapticPreset::Light:
        return 20;
      case HapticPreset::Medium:
        return 30;
      case HapticPreset::Heavy:
        return 45;
    }
    return 0;
  }
};

}  // namespace engine
