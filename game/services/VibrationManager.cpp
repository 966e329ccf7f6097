/*
 * The four impact methods differ only in preset and trace name. Each goes through Pulse, which
 * builds the guard key, asks Accept for a verdict and plays the haptic only on "played". The guard
 * table holds, per key, the game time from which that key may play again.
 */
#include "game/services/VibrationManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/services/QXDataManager.h"
#include "game/services/QXManager.h"

namespace Quorvex::Plumory {

void VibrationManager::SoftImpact(float delta, std::string_view key) {
  Pulse(engine::HapticPreset::Soft, "SoftImpact", delta, key);
}

void VibrationManager::LightImpact(float delta, std::string_view key) {
  Pulse(engine::HapticPreset::Light, "LightImpact", delta, key);
}

void VibrationManager::MediumImpact(float delta, std::string_view key) {
  Pulse(engine::HapticPreset::Medium, "MediumImpact", delta, key);
}

void VibrationManager::HeavyImpact(float delta, std::string_view key) {
  Pulse(engine::HapticPreset::Heavy, "HeavyImpact", delta, key);
}

void VibrationManager::Pulse(engine::HapticPreset preset, std::string_view name, float delta,
                             std::string_view key) {
  // SoftImpact with key "coin" gives "SoftImpact-coin", so the same key under another strength has
  // a guard of its own.
  _pulseKey.assign(name).append("-").append(key);
  const std::string_view result = Accept(_pulseKey, delta);
  bool felt = false;
  if (result == "played") {
    ++_pulseCount;
    felt = engine::Haptics::play(preset);
    if (engine::Log::debugEnabled())
      engine::Log::debug("[VIBRATION] " + std::string(name) +
                         (felt ? ": felt on a game controller" : ": nothing to feel it"));
  }
  engine::Trace::event("pulse").str("name", name).str("key", key).str("result", result).flag("felt", felt);
}

std::string_view VibrationManager::Accept(std::string_view pulseKey, float delta) {
  // Muted requests return before the table is touched, so they neither start nor extend a guard.
  if (!PulsesAllowed()) return "muted";
  const double now = time().time();
  const auto it = _vibrations.find(pulseKey);
  if (it == _vibrations.end()) {
    _vibrations.emplace(pulseKey, now + delta);
  } else {
    // With delta 0.5, a pulse played at 10.0 blocks its key until 10.5: a request at 10.4 is
    // refused without moving that time, one at 10.5 plays.
    if (now < it->second) return "guarded";
    it->second = now + delta;
  }
  return "played";
}

bool VibrationManager::PulsesAllowed() const {
  const QXManager* services = qxManager();
  // Absent services or data manager count as switched on.
  if (services == nullptr) return true;
  if (!services->qxConfig.Vibration) return false;
  const QXDataManager* data = services->dataManager();
  return data == nullptr || data->IsVibrationOn();
}

}  // namespace Quorvex::Plumory
