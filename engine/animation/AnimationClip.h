#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/OperationArg.h"

namespace engine {

// A moment of a clip that calls a named operation on the behaviours of the animator's object.
struct AnimationEvent {
  float time = 0.0f;
  std::string operation;
  OperationArg arg;
  int index = 0;  // position in the clip file's "events" array
};

enum class CurveProperty { LocalPosition, LocalRotation, LocalScale };

struct CurveKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

// Keyframes of one transform property of one object, linear between keys (rotations as euler
// degrees, component by component).
struct AnimationCurve {
  std::string path;  // below the animator's object; empty for the object itself
  CurveProperty property = CurveProperty::LocalPosition;
  std::vector<CurveKey> keys;  // at least one, times rising

  glm::vec3 sample(float time) const;
};

struct ActivationKey {
  float time = 0.0f;
  bool active = true;
};

// Switches one object on and off at keyed times.
struct ActivationTrack {
  std::string path;
  std::vector<ActivationKey> keys;  // at least one, times rising

  // The last key at or before `time`, or null before the first.
  const ActivationKey* at(float time) const;
};

// One animation: a duration, looping, events in time order, transform curves and activation
// tracks. Read from Animations/Clips/<name>.json (see content/Animations/README.md).
class AnimationClip {
 public:
  std::string name;
  std::string file;
  float duration = 1.0f;
  bool loop = false;
  std::vector<AnimationEvent> events;  // by time, then by file order
  std::vector<AnimationCurve> curves;
  std::vector<ActivationTrack> activations;
};

}  // namespace engine
