#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/InplaceFunction.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenControl.h"

namespace engine {

class Object;
class Transform;
struct TweenSlot;
enum class TweenKind : std::uint8_t;

// How a shake picks the size of each swing: the same size every time (fading when asked), or a
// random share of it.
enum class ShakeMode : std::uint8_t { Harmonic, Random };

struct ShakeOptions {
  int vibrato = 10;          // swings over the whole shake
  float randomness = 90.0f;  // degrees a swing may turn away from the back-and-forth line (0..180)
  bool fadeOut = true;       // swings shrink to nothing towards the end
  ShakeMode mode = ShakeMode::Harmonic;
};

using FloatGetter = InplaceFunction<float()>;
using FloatSetter = InplaceFunction<void(float)>;
using Vec2Getter = InplaceFunction<glm::vec2()>;
using Vec2Setter = InplaceFunction<void(const glm::vec2&)>;
using Vec3Getter = InplaceFunction<glm::vec3()>;
using Vec3Setter = InplaceFunction<void(const glm::vec3&)>;
using Vec4Getter = InplaceFunction<glm::vec4()>;
using Vec4Setter = InplaceFunction<void(const glm::vec4&)>;

// Plays tweens and sequences. Register it in the Tweens phase of a world:
//   world.addSystem(FramePhase::Tweens, tweens);
// Each tween has a target object: the transform it moves, or the object given with a getter and
// setter. Once the target is destroyed the tween stops without calling anything. Start values
// are read from the target when a tween starts playing, after its delay. Tweens advance in
// creation order; one created while tweens are advancing (from a callback) starts on the next
// tick. Tweens and sequences live in pooled slots reused after they end, so steady play and
// creating tweens after warm-up allocate nothing.
//
// Every tween takes the default easing (OutQuad unless changed) except punches and shakes,
// which are linear: their curves carry their motion.
class TweenManager final : public FrameSystem {
 public:
  TweenManager();
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void tick(World& world, FramePhase phase) override;

  // World position and local position.
  Tween moveTo(Transform& transform, const glm::vec3& end, float duration);
  Tween localMoveTo(Transform& transform, const glm::vec3& end, float duration);
  // World and local rotation, the shortest way round.
  Tween rotateTo(Transform& transform, const glm::quat& end, float duration);
  Tween localRotateTo(Transform& transform, const glm::quat& end, float duration);
  // Turns the local rotation by euler angles (degrees, about the object's own axes), however
  // large: +360 about one axis is a whole turn.
  Tween rotateBy(Transform& transform, const glm::vec3& eulerDegrees, float duration);
  // Local scale.
  Tween scaleTo(Transform& transform, const glm::vec3& end, float duration);
  Tween scaleTo(Transform& transform, float uniformEnd, float duration);
  // Moves the world position to `end` in `jumps` parabolic hops of `height` (world up). The
  // easing paces the travel; the hops follow time, so each is highest halfway through it.
  Tween jump(Transform& transform, const glm::vec3& end, float height, float duration, int jumps = 1);
  // Knocks the local position / local scale / local rotation (euler degrees) by `punch` and lets
  // it spring back in `vibrato` swings; `elasticity` (0..1) is how far it swings past the start.
  // Ends exactly on the start value.
  Tween punchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
  Tween punchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
  Tween punchRotation(Transform& transform, const glm::vec3& punchDegrees, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
  // Shakes the local position / local rotation (euler degrees) by up to `strength` per axis,
  // returning to the start value. The swings are drawn from the world's random source.
  Tween shakePosition(Transform& transform, const glm::vec3& strength, float duration,
                      const ShakeOptions& options = {});
  Tween shakeRotation(Transform& transform, const glm::vec3& strengthDegrees, float duration,
                      const ShakeOptions& options = {});
  // Any value by getter and setter. `target` (may be null) is the object the value belongs to:
  // the tween stops when it is destroyed and is killed with it.
  Tween floatTo(const Object* target, FloatGetter getter, FloatSetter setter, float end, float duration);
  Tween vec2To(const Object* target, Vec2Getter getter, Vec2Setter setter, const glm::vec2& end,
               float duration);
  Tween vec3To(const Object* target, Vec3Getter getter, Vec3Setter setter, const glm::vec3& end,
               float duration);
  Tween vec4To(const Object* target, Vec4Getter getter, Vec4Setter setter, const glm::vec4& end,
               float duration);

  Sequence sequence();

  // Kills every tween of `target` (for a game object, also those of its transform), completing
  // each first when asked. Returns how many were killed.
  int kill(const Object& target, bool complete = false);
  void killAll(bool complete = false);
  bool isTweening(const Object& target) const;
  // Live tweens and sequences, those inside sequences included.
  std::size_t activeCount() const { return live_; }
  // Makes room for `slots` tweens, so creating that many allocates nothing.
  void reserve(std::size_t slots);

  void setDefaultEase(Ease ease) { defaultEase_ = ease; }
  Ease defaultEase() const { return defaultEase_; }

 private:
  template <class>
  friend class TweenControl;
  friend class Tween;
  friend class Sequence;

  struct Matcher;
  enum class Placement : std::uint8_t { Append, Join, At };

  TweenSlot& at(std::uint32_t index) const;
  TweenSlot* find(TweenId id) const;
  TweenId create(TweenKind kind, const Object* target, Transform* transform, float duration, Ease ease);
  Tween transformTween(TweenKind kind, Transform& transform, const glm::vec4& end, float duration);
  void addChunk();
  void pushPending(TweenId id);
  void compact(std::vector<TweenId>& list) const;

  void advance(std::uint32_t index, float delta);
  void start(std::uint32_t index);
  bool seek(std::uint32_t index, double elapsed, bool fire);
  bool seekSequence(std::uint32_t index, double elapsed, bool fire);
  bool walkForward(std::uint32_t index, double time, bool fire);
  bool walkBackward(std::uint32_t index, double time);
  void beginPass(std::uint32_t index);
  void finish(std::uint32_t index);
  bool invoke(std::uint32_t index, Action TweenSlot::*member);

  bool end(TweenId id, bool complete);
  void completeNow(std::uint32_t index);
  void retire(std::uint32_t index, bool notify);
  void release(std::uint32_t index);

  void place(TweenId sequence, TweenId item, Placement placement, float time);
  void placeCallback(TweenId sequence, Placement placement, float time, Action action);
  void placeInterval(TweenId sequence, float seconds);
  float sequenceLength(std::uint32_t index);
  void collect(std::uint32_t index, const Matcher& matcher, std::vector<TweenId>& out) const;

  std::vector<std::unique_ptr<TweenSlot[]>> chunks_;
  std::vector<std::uint32_t> free_;
  std::vector<TweenId> order_;    // top-level tweens and sequences in creation order
  std::vector<TweenId> pending_;  // created since the last tick started
  std::vector<TweenId> scratch_;
  World* world_ = nullptr;  // while ticking
  std::size_t live_ = 0;
  Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace engine
