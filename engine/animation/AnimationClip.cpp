/*
 * Looks up keyed values at a time: curves blend between neighbouring keys and hold their end
 * values, while activation tracks step. Both rely on rising key times, and sampling needs at least
 * one key.
 */
#include "engine/animation/AnimationClip.h"

#include <glm/common.hpp>

namespace engine {

glm::vec3 AnimationCurve::sample(float time) const {
  if (time <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const CurveKey& b = keys[i];
    if (time > b.time) continue;
    const CurveKey& a = keys[i - 1];
    // With keys at 1 and 3, time 1.5 gives a weight of 0.25 towards the later key.
    return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
  }
  return keys.back().value;
}

const ActivationKey* ActivationTrack::at(float time) const {
  const ActivationKey* found = nullptr;
  for (const ActivationKey& key : keys) {
    if (key.time > time) break;
    found = &key;
  }
  return found;
}

}  // namespace engine
