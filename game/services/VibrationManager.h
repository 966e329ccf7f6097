#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/input/Haptics.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

// Haptic pulses of four strengths. Each pulse is keyed by its kind followed by the caller's key
// and guarded against repeats for `delta` seconds of game time; pulses play only while the
// services' Vibration switch and the player's "VIBRATION" setting are both on. An accepted pulse
// is counted and played as rumble on a game controller when one is there (otherwise nothing is
// felt). Every request is traced as event "pulse" with its name, key and result: "played"
// (with whether it was felt), "guarded" or "muted".
class VibrationManager : public QXBehaviour {
  ENGINE_COMPONENT(VibrationManager)

 public:
  void SoftImpact(float delta = 0.03f, std::string_view key = "");
  void LightImpact(float delta = 0.03f, std::string_view key = "");
  void MediumImpact(float delta = 0.03f, std::string_view key = "");
  void HeavyImpact(float delta = 0.03f, std::string_view key = "");

  // Pulses accepted since this manager was created.
  int PulseCount() const { return _pulseCount; }

 private:
  void Pulse(engine::HapticPreset preset, std::string_view name, float delta, std::string_view key);
  // Applies the switches and the repeat guard: "muted", "guarded" or "played".
  std::string_view Accept(std::string_view pulseKey, float delta);
  bool PulsesAllowed() const;

  std::map<std::string, double, std::less<>> _vibrations;
  std::string _pulseKey;  // the key of the pulse being asked for, refilled by each
  int _pulseCount = 0;
};

}  // namespace Quorvex::Plumory
