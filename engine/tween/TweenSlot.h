#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenControl.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;

enum class TweenKind : std::uint8_t {
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  RotateBy,
  Scale,
  Jump,
  PunchPosition,
  PunchScale,
  PunchRotation,
  ShakePosition,
  ShakeRotation,
  Value,
  Callback,
  Sequence,
};

// Every value is carried as a vec4 (floats use x, vec2 xy, positions xyz, colours all four).
using ValueGetter = InplaceFunction<glm::vec4(), 96>;
using ValueSetter = InplaceFunction<void(const glm::vec4&), 96>;

inline constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

// One pooled tween, callback entry or sequence of a TweenManager: its options, the values read
// when it started, and its place in a sequence. The manager owns the timing of sequences; a slot
// knows how to read its start values and show itself at a given time of its play.
struct TweenSlot {
  enum class State : std::uint8_t {
    Free,
    Live,
    Dead,  // ended, but still held by the sequence it belongs to
  };

  // Makes this a fresh item of `kind`; the generation is kept.
  void reset(TweenKind newKind, ObjectHandle newTarget, Transform* newTransform, float newDuration,
             Ease newEase);
  // True while the target lives (always, for a tween without target).
  bool targetAlive() const { return target.generation == 0 || Object::resolve(target) != nullptr; }
  // Seconds of all loops; infinite when endless. Inside a sequence endless counts as one loop.
  double totalDuration() const;
  // Reads the start values from the target and works out the change to show.
  void capture(std::uint32_t shakeSeed);
  // Shows the value at `time` seconds of play (loops included), clamped to the end.
  void showAt(double time);

  std::uint32_t generation = 1;
  State state = State::Free;
  TweenKind kind = TweenKind::Value;
  bool captured = false;
  bool paused = false;
  bool unscaled = false;
  bool relative = false;
  bool passDone = false;  // reached its end in the current forward pass of its sequence

  ObjectHandle target;
  Transform* transform = nullptr;

  float duration = 0.0f;  // of one loop; for a sequence, its timeline
  float delay = 0.0f;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  double waited = 0.0;
  double elapsed = 0.0;

  Ease ease = Ease::Linear;
  EaseShape shape;
  EaseCurve curve;

  glm::vec4 to{0.0f};  // end value, offset, rotation amount, punch or strength, by kind
  glm::vec4 from{0.0f};
  glm::vec4 change{0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 turnAxis{0.0f, 1.0f, 0.0f};
  float turnAngle = 0.0f;  // radians from fromRotation to the end rotation
  float height = 0.0f;
  float elasticity = 1.0f;
  float randomness = 0.0f;
  int count = 1;  // jumps, or vibrato
  bool fadeOut = true;
  ShakeMode shakeMode = ShakeMode::Harmonic;
  std::uint32_t seed = 0;
  ValueGetter getter;
  ValueSetter setter;

  Action onComplete;
  Action onUpdate;
  Action onKill;

  // In a sequence: the parent, the neighbouring items of the parent, and the start of this item
  // there (before its own delay).
  std::uint32_t parent = kNoSlot;
  std::uint32_t prevSibling = kNoSlot;
  std::uint32_t nextSibling = kNoSlot;
  float position = 0.0f;
  // As a sequence: the items, the end of its intervals, where the last item was placed, the
  // current loop and the play head within it.
  std::uint32_t firstChild = kNoSlot;
  std::uint32_t lastChild = kNoSlot;
  float intervalEnd = 0.0f;
  float lastPosition = 0.0f;
  int loopIndex = 0;
  double cursor = 0.0;

 private:
  void show(int loop, float progress);
  float eased(float progress) const;
  float punchCurve(float progress) const;
  glm::vec3 shakeOffset(float progress) const;
  glm::vec3 shakeWaypoint(int index, int segments) const;
};

}  // namespace engine
