/*
 * Keeps tweens and sequences in a pool of slots and plays them once per tick. Creation calls fill
 * a slot and queue its id in pending_; tick() moves the queue into order_ and sends top-level
 * items through advance(), which waits out the delay, then uses start(), seek() and finish(). A
 * sequence links its items as children and moves a play head over them, so tick() skips those.
 * User callbacks run in the middle of these paths and may end items, hence the generation checks
 * after them. retire() ends an item and release() returns its slot to free_.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

namespace {

constexpr std::uint32_t kChunkSize = 256;

// Makes ids given out for the ended occupant stop matching. The counter wraps from 4294967295 to
// 1, since find() treats generation 0 as naming nothing.
void bumpGeneration(TweenSlot& s) {
  if (++s.generation == 0) s.generation = 1;
}

}  // namespace

// Transform tweens are bound to the Transform, not its GameObject, so both handles are compared.
// The generation test keeps tweens without a target from matching an empty transform handle.
struct TweenManager::Matcher {
  ObjectHandle object;
  ObjectHandle transform;
  bool matches(const TweenSlot& s) const {
    return s.target.generation != 0 && (s.target == object || s.target == transform);
  }
};

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// ---------------------------------------------------------------------------------------------
// Creation

Tween TweenManager::moveTo(Transform& transform, const glm::vec3& end, float duration) {
  return transformTween(TweenKind::Position, transform, glm::vec4(end, 0.0f), duration);
}

Tween TweenManager::localMoveTo(Transform& transform, const glm::vec3& end, float duration) {
  return transformTween(TweenKind::LocalPosition, transform, glm::vec4(end, 0.0f), duration);
}

Tween TweenManager::rotateTo(Transform& transform, const glm::quat& end, float duration) {
  Tween tween = transformTween(TweenKind::Rotation, transform, glm::vec4(0.0f), duration);
  at(tween.id().index).toRotation = glm::normalize(end);
  return tween;
}

Tween TweenManager::localRotateTo(Transform& transform, const glm::quat& end, float duration) {
  Tween tween = transformTween(TweenKind::LocalRotation, transform, glm::vec4(0.0f), duration);
  at(tween.id().index).toRotation = glm::normalize(end);
  return tween;
}

Tween TweenManager::rotateBy(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
  return transformTween(TweenKind::RotateBy, transform, glm::vec4(eulerDegrees, 0.0f), duration);
}

Tween TweenManager::scaleTo(Transform& transform, const glm::vec3& end, float duration) {
  return transformTween(TweenKind::Scale, transform, glm::vec4(end, 0.0f), duration);
}

Tween TweenManager::scaleTo(Transform& transform, float uniformEnd, float duration) {
  return scaleTo(transform, glm::vec3(uniformEnd), duration);
}

Tween TweenManager::jump(Transform& transform, const glm::vec3& end, float height, float duration,
                         int jumps) {
  Tween tween = transformTween(TweenKind::Jump, transform, glm::vec4(end, 0.0f), duration);
  TweenSlot& s = at(tween.id().index);
  s.height = height;
  s.count = std::max(1, jumps);
  return tween;
}

Tween TweenManager::punchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                                  float elasticity) {
  Tween tween = transformTween(TweenKind::PunchPosition, transform, glm::vec4(punch, 0.0f), duration);
  TweenSlot& s = at(tween.id().index);
  s.ease = Ease::Linear;
  s.count = std::max(1, vibrato);
  s.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  return tween;
}

// Builds a position punch, then changes its kind. This is early enough because nothing is captured
// before start().
Tween TweenManager::punchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                               float elasticity) {
  Tween tween = punchPosition(transform, punch, duration, vibrato, elasticity);
  at(tween.id().index).kind = TweenKind::PunchScale;
  return tween;
}

Tween TweenManager::punchRotation(Transform& transform, const glm::vec3& punchDegrees, float duration,
                                  int vibrato, float elasticity) {
  Tween tween = punchPosition(transform, punchDegrees, duration, vibrato, elasticity);
  at(tween.id().index).kind = TweenKind::PunchRotation;
  return tween;
}

Tween TweenManager::shakePosition(Transform& transform, const glm::vec3& strength, float duration,
                                  const ShakeOptions& options) {
  Tween tween = transformTween(TweenKind::ShakePosition, transform, glm::vec4(strength, 0.0f), duration);
  TweenSlot& s = at(tween.id().index);
  s.ease = Ease::Linear;
  s.count = std::max(1, options.vibrato);
  s.randomness = std::clamp(options.randomness, 0.0f, 180.0f);
  s.fadeOut = options.fadeOut;
  s.shakeMode = options.mode;
  return tween;
}

Tween TweenManager::shakeRotation(Transform& transform, const glm::vec3& strengthDegrees, float duration,
                                  const ShakeOptions& options) {
  Tween tween = shakePosition(transform, strengthDegrees, duration, options);
  at(tween.id().index).kind = TweenKind::ShakeRotation;
  return tween;
}

// The accessors are wrapped to use vec4, so tweens of one to four floats share the Value kind.
// Without a target the tween cannot be found by kill(target), though killAll() reaches it.
Tween TweenManager::floatTo(const Object* target, FloatGetter getter, FloatSetter setter, float end,
                            float duration) {
  const TweenId id = create(TweenKind::Value, target, nullptr, duration, defaultEase_);
  TweenSlot& s = at(id.index);
  s.to = glm::vec4(end, 0.0f, 0.0f, 0.0f);
  s.getter = [get = std::move(getter)] { return glm::vec4(get(), 0.0f, 0.0f, 0.0f); };
  s.setter = [set = std::move(setter)](const glm::vec4& v) { set(v.x); };
  return {this, id};
}

Tween TweenManager::vec2To(const Object* target, Vec2Getter getter, Vec2Setter setter, const glm::vec2& end,
                           float duration) {
  const TweenId id = create(TweenKind::Value, target, nullptr, duration, defaultEase_);
  TweenSlot& s = at(id.index);
  s.to = glm::vec4(end, 0.0f, 0.0f);
  s.getter = [get = std::move(getter)] { return glm::vec4(get(), 0.0f, 0.0f); };
  s.setter = [set = std::move(setter)](const glm::vec4& v) { set(glm::vec2(v.x, v.y)); };
  return {this, id};
}

Tween TweenManager::vec3To(const Object* target, Vec3Getter getter, Vec3Setter setter, const glm::vec3& end,
                           float duration) {
  const TweenId id = create(TweenKind::Value, target, nullptr, duration, defaultEase_);
  TweenSlot& s = at(id.index);
  s.to = glm::vec4(end, 0.0f);
  s.getter = [get = std::move(getter)] { return glm::vec4(get(), 0.0f); };
  s.setter = [set = std::move(setter)](const glm::vec4& v) { set(glm::vec3(v.x, v.y, v.z)); };
  return {this, id};
}

Tween TweenManager::vec4To(const Object* target, Vec4Getter getter, Vec4Setter setter, const glm::vec4& end,
                           float duration) {
  const TweenId id = create(TweenKind::Value, target, nullptr, duration, defaultEase_);
  TweenSlot& s = at(id.index);
  s.to = end;
  s.getter = std::move(getter);
  s.setter = std::move(setter);
  return {this, id};
}

Sequence TweenManager::sequence() {
  return {this, create(TweenKind::Sequence, nullptr, nullptr, 0.0f, Ease::Linear)};
}

Tween TweenManager::transformTween(TweenKind kind, Transform& transform, const glm::vec4& end,
                                   float duration) {
  const TweenId id = create(kind, &transform, &transform, duration, defaultEase_);
  at(id.index).to = end;
  return {this, id};
}

// ---------------------------------------------------------------------------------------------
// Pool

TweenSlot& TweenManager::at(std::uint32_t index) const {
  // Index 300 is place 44 of chunk 1. There is no range check, so the index must come from the
  // pool itself.
  return chunks_[index / kChunkSize][index % kChunkSize];
}

// Ids can outlive what they name, so bounds and generation are both checked. A dead item still
// linked in its sequence also reads as gone.
TweenSlot* TweenManager::find(TweenId id) const {
  if (id.generation == 0 || id.index >= chunks_.size() * kChunkSize) return nullptr;
  TweenSlot& s = at(id.index);
  return s.generation == id.generation && s.state == TweenSlot::State::Live ? &s : nullptr;
}

void TweenManager::reserve(std::size_t slots) {
  while (chunks_.size() * kChunkSize < slots) addChunk();
}

void TweenManager::addChunk() {
  const auto base = static_cast<std::uint32_t>(chunks_.size() * kChunkSize);
  // Chunks are allocated separately, so slots stay where they are when the pool grows. Code that
  // holds a slot reference across a callback that may create tweens relies on this.
  chunks_.push_back(std::make_unique<TweenSlot[]>(kChunkSize));
  const std::size_t total = chunks_.size() * kChunkSize;
  free_.reserve(total);
  order_.reserve(total);
  pending_.reserve(total);
  scratch_.reserve(total);
  for (std::uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
}

TweenId TweenManager::create(TweenKind kind, const Object* target, Transform* transform, float duration,
                             Ease ease) {
  if (free_.empty()) addChunk();
  const std::uint32_t index = free_.back();
  free_.pop_back();
  TweenSlot& s = at(index);
  s.reset(kind, target != nullptr ? target->handle() : ObjectHandle{}, transform, duration, ease);
  ++live_;
  const TweenId id{index, s.generation};
  pushPending(id);
  return id;
}

// Tweens created and ended between two ticks leave stale ids behind; these are dropped before the
// list is allowed to grow.
void TweenManager::pushPending(TweenId id) {
  if (pending_.size() == pending_.capacity()) compact(pending_);
  pending_.push_back(id);
}

void TweenManager::compact(std::vector<TweenId>& list) const {
  std::erase_if(list, [this](TweenId id) {
    const TweenSlot* s = find(id);
    return s == nullptr || s->parent != kNoSlot;
  });
}

// ---------------------------------------------------------------------------------------------
// Playing

void TweenManager::tick(World& world, FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  // Set only during the tick. start() draws shake seeds from it and uses seed 0 when a tween is
  // completed outside a tick.
  world_ = &world;
  compact(order_);
  compact(pending_);
  order_.insert(order_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  const float scaled = world.time().deltaTime();
  const float real = world.time().unscaledDeltaTime();
  // Tweens created from here on wait in pending_ for the next tick.
  const std::size_t count = order_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TweenId id = order_[i];
    const TweenSlot* s = find(id);
    if (s == nullptr || s->parent != kNoSlot) continue;
    advance(id.index, s->unscaled ? real : scaled);
  }
  compact(order_);
  world_ = nullptr;
}

// Moves one top-level item on by `delta` seconds. A destroyed target ends the item even while
// paused, without calling onKill.
void TweenManager::advance(std::uint32_t index, float delta) {
  TweenSlot& s = at(index);
  if (!s.targetAlive()) {
    retire(index, false);
    return;
  }
  if (s.paused) return;
  double step = delta;
  if (!s.captured) {
    s.waited += delta;
    if (s.waited < s.delay) return;
    // Time beyond the delay is played at once: with a delay of 0.5, 0.48 already waited and a
    // delta of 0.04, step becomes 0.02.
    step = s.waited - s.delay;
    start(index);
  }
  const double total = s.totalDuration();
  double next = s.elapsed + step;
  const bool done = next >= total;
  if (done) next = total;
  // After false the item has ended and its slot may already serve another tween, so finish() must
  // not run.
  if (!seek(index, next, true)) return;
  if (done) finish(index);
}

void TweenManager::start(std::uint32_t index) {
  TweenSlot& s = at(index);
  s.elapsed = 0.0;
  if (s.kind == TweenKind::Sequence) {
    s.captured = true;
    // Measured again, because delays and loops of the items may have been set after they were
    // placed.
    s.duration = sequenceLength(index);
    s.loopIndex = 0;
    s.cursor = 0.0;
    beginPass(index);
    return;
  }
  const bool shakes = s.kind == TweenKind::ShakePosition || s.kind == TweenKind::ShakeRotation;
  s.capture(shakes && world_ != nullptr ? world_->random().next() : 0u);
}

// Shows the item at `elapsed` seconds, its delay not included. `fire` only controls callbacks and
// completions inside sequences; onUpdate runs either way. Returns false when the item ended on the
// way.
bool TweenManager::seek(std::uint32_t index, double elapsed, bool fire) {
  TweenSlot& s = at(index);
  if (s.kind == TweenKind::Sequence) return seekSequence(index, elapsed, fire);
  s.elapsed = elapsed;
  if (s.kind == TweenKind::Callback) return true;
  if (!s.targetAlive()) {
    retire(index, false);
    return false;
  }
  s.showAt(elapsed);
  return invoke(index, &TweenSlot::onUpdate);
}

// A sequence keeps its current loop and its play head in that loop. Moving to a later time
// finishes each loop on the way (a restart loop then rewinds its items to their start values in
// reverse order); moving to an earlier loop rewinds to the very start and replays silently.
bool TweenManager::seekSequence(std::uint32_t index, double elapsed, bool fire) {
  TweenSlot& q = at(index);
  const double length = q.duration;
  // Without a length there is nothing to divide into loops, but items at time 0 must still be
  // shown and fired.
  if (length <= 0.0) {
    q.elapsed = elapsed;
    return walkForward(index, 0.0, fire) && invoke(index, &TweenSlot::onUpdate);
  }
  const auto forwardLoop = [&q](int loop) { return q.loopType != LoopType::Yoyo || loop % 2 == 0; };
  int loop = 0;
  double within = 0.0;
  // At the very end, dividing would give one loop too many: two loops of 2 seconds at 4 seconds
  // would be loop 2, position 0. Loop 1 at its full length is used instead.
  if (elapsed >= q.totalDuration()) {
    loop = std::max(1, q.loops) - 1;
    within = length;
  } else {
    const double whole = std::floor(std::max(0.0, elapsed) / length);
    loop = static_cast<int>(whole);
    within = std::max(0.0, elapsed) - whole * length;
  }
  if (loop < q.loopIndex) {
    if (!walkBackward(index, 0.0)) return false;
    q.loopIndex = 0;
    beginPass(index);
    fire = false;
  }
  while (q.loopIndex < loop) {
    const bool finished =
        forwardLoop(q.loopIndex) ? walkForward(index, length, fire) : walkBackward(index, 0.0);
    if (!finished) return false;
    ++q.loopIndex;
    // Restart and Incremental both rewind here. A yoyo loop already stands where the next one
    // begins, so it needs only fresh completion marks before a forward loop.
    if (q.loopType != LoopType::Yoyo) {
      if (!walkBackward(index, 0.0)) return false;
      beginPass(index);
    } else if (forwardLoop(q.loopIndex)) {
      beginPass(index);
    }
  }
  q.elapsed = elapsed;
  // A backward yoyo loop mirrors the head: with length 2, 1.5 seconds into loop 1 puts it at 0.5.
  const double head = forwardLoop(loop) ? within : length - within;
  // Fire only when the time and the play head both move forwards.
  const bool moved =
      head >= q.cursor ? walkForward(index, head, fire && forwardLoop(loop)) : walkBackward(index, head);
  return moved && invoke(index, &TweenSlot::onUpdate);
}

// Shows every item the play head reaches or passes moving forwards to `time`; with `fire`, runs
// the callbacks and completions passed. False when a callback ended the sequence.
bool TweenManager::walkForward(std::uint32_t index, double time, bool fire) {
  TweenSlot& q = at(index);
  const std::uint32_t generation = q.generation;
  const double before = q.cursor;
  for (std::uint32_t c = q.firstChild; c != kNoSlot; c = at(c).nextSibling) {
    TweenSlot& item = at(c);
    if (item.state != TweenSlot::State::Live) continue;
    const double begin = static_cast<double>(item.position) + item.delay;
    const double span = item.totalDuration();
    // Both times count from the item's own start. For an item starting at 2 with span 3, a move
    // from 1 to 4 gives previous -1 and local 2, so it is started and shown at 2.
    const double local = time - begin;
    const double previous = before - begin;
    // Skips items not reached yet or already passed. For a callback at time 0 with the cursor at
    // 0, previous equals span, and only passDone tells whether it has run.
    if (local < 0.0 || previous > span || (previous == span && item.passDone)) continue;
    if (!item.captured) {
      if (!item.targetAlive()) {
        retire(c, false);
        continue;
      }
      // Started when first reached, so it begins from what earlier items left behind. Later loops
      // reuse this capture, since rewinding does not clear it.
      start(c);
    }
    // The result is ignored because an item that ends does not stop its sequence. If the sequence
    // itself ended, the links between its items may be reset, so the walk must stop before
    // following them.
    seek(c, std::min(local, span), fire);
    if (q.generation != generation) return false;
    if (fire && local >= span && item.state == TweenSlot::State::Live && !item.passDone) {
      // The item stays live after completing, so that later loops can rewind and replay it.
      item.passDone = true;
      invoke(c, &TweenSlot::onComplete);
      if (q.generation != generation) return false;
    }
  }
  q.cursor = time;
  return true;
}

// Shows, last item first, every started item the play head moves back over, down to `time`.
bool TweenManager::walkBackward(std::uint32_t index, double time) {
  TweenSlot& q = at(index);
  const std::uint32_t generation = q.generation;
  const double before = q.cursor;
  // Reverse order matters when items change the same value: after a full rewind the earliest item
  // has written last, leaving its start value.
  for (std::uint32_t c = q.lastChild; c != kNoSlot; c = at(c).prevSibling) {
    TweenSlot& item = at(c);
    if (item.state != TweenSlot::State::Live || !item.captured) continue;
    const double begin = static_cast<double>(item.position) + item.delay;
    const double span = item.totalDuration();
    const double local = time - begin;
    const double previous = before - begin;
    // Skips zero-length items, so callbacks do not run backwards, and items the move does not
    // touch. Going from 2 back to 0.5, an item spanning 1 to 2 is shown at 0, then one spanning 0
    // to 1 at 0.5.
    if (span <= 0.0 || previous <= 0.0 || local >= span) continue;
    seek(c, std::max(local, 0.0), false);
    if (q.generation != generation) return false;
  }
  q.cursor = time;
  return true;
}

// Lets items complete again in the next forward pass, nested ones included.
void TweenManager::beginPass(std::uint32_t index) {
  for (std::uint32_t c = at(index).firstChild; c != kNoSlot; c = at(c).nextSibling) {
    at(c).passDone = false;
    if (at(c).kind == TweenKind::Sequence) beginPass(c);
  }
}

void TweenManager::finish(std::uint32_t index) {
  if (invoke(index, &TweenSlot::onComplete)) retire(index, true);
}

// Runs one callback of a live slot. The callback is moved out while it runs, so it may kill its
// own tween. False when the slot no longer holds the same live item afterwards.
bool TweenManager::invoke(std::uint32_t index, Action TweenSlot::*member) {
  TweenSlot& s = at(index);
  const std::uint32_t generation = s.generation;
  if (s.*member) {
    Action action = std::move(s.*member);
    action();
    // Put back only if the slot still holds the same item and the callback did not install a
    // replacement for itself.
    if (s.generation == generation && !(s.*member)) s.*member = std::move(action);
  }
  return s.generation == generation && s.state == TweenSlot::State::Live;
}

// ---------------------------------------------------------------------------------------------
// Ending

bool TweenManager::end(TweenId id, bool complete) {
  // The return value says whether the id named a live item. With a destroyed target, neither the
  // completion nor onKill runs, whatever `complete` says.
  TweenSlot* s = find(id);
  if (s == nullptr) return false;
  if (!s->targetAlive()) {
    retire(id.index, false);
    return true;
  }
  if (complete) {
    completeNow(id.index);
    if (find(id) == nullptr) return true;
  }
  retire(id.index, true);
  return true;
}

void TweenManager::completeNow(std::uint32_t index) {
  TweenSlot& s = at(index);
  // An item still waiting skips the rest of its delay.
  if (!s.captured) start(index);
  if (s.loops < 0 && s.parent == kNoSlot) {
    // An endless tween completes at the end of the loop it is in.
    const int current = s.kind == TweenKind::Sequence ? s.loopIndex
                        : s.duration > 0.0f           ? static_cast<int>(s.elapsed / s.duration)
                                                      : 0;
    // With duration 2 and elapsed 5, current is 2 and loops becomes 3, which makes the loop in
    // progress the last one.
    s.loops = current + 1;
  }
  if (seek(index, s.totalDuration(), true)) invoke(index, &TweenSlot::onComplete);
}

// Ends a live item: handles read it as inactive from now on. Items of a sequence stay in their
// slots (marked dead) until the sequence itself is released.
void TweenManager::retire(std::uint32_t index, bool notify) {
  TweenSlot& s = at(index);
  if (s.state != TweenSlot::State::Live) return;
  // Marked dead before onKill runs, so a kill() from inside it finds nothing to end. A top-level
  // slot is released only afterwards, so it cannot be reused during the callback.
  s.state = TweenSlot::State::Dead;
  bumpGeneration(s);
  --live_;
  if (notify && s.onKill) {
    Action action = std::move(s.onKill);
    action();
  }
  if (s.parent == kNoSlot) release(index);
}

void TweenManager::release(std::uint32_t index) {
  for (std::uint32_t c = at(index).firstChild; c != kNoSlot;) {
    const std::uint32_t next = at(c).nextSibling;
    // Does nothing for items that ended earlier; live ones get their onKill. retire() leaves items
    // with a parent in their slots, so release() must follow.
    retire(c, true);
    release(c);
    c = next;
  }
  TweenSlot& s = at(index);
  // Carried over the reset, because a generation starting afresh could let old ids match a new
  // occupant.
  const std::uint32_t generation = s.generation;
  s = TweenSlot{};
  s.generation = generation;
  free_.push_back(index);
}

int TweenManager::kill(const Object& target, bool complete) {
  Matcher matcher{target.handle(), {}};
  if (const auto* object = dynamic_cast<const GameObject*>(&target))
    matcher.transform = object->transform().handle();
  // Ids are gathered first, because callbacks run by end() may change the lists. A nested kill()
  // stacks its ids above its own mark and trims back to it, leaving these untouched. Indices are
  // used because scratch_ may reallocate.
  const std::size_t mark = scratch_.size();
  for (const std::vector<TweenId>* list : {&order_, &pending_}) {
    for (TweenId id : *list) {
      const TweenSlot* s = find(id);
      if (s != nullptr && s->parent == kNoSlot) collect(id.index, matcher, scratch_);
    }
  }
  int killed = 0;
  for (std::size_t i = mark; i < scratch_.size(); ++i) {
    const TweenId id = scratch_[i];
    if (end(id, complete)) ++killed;
  }
  scratch_.resize(mark);
  return killed;
}

// Gathers only top-level items; a sequence takes its items with it when released.
void TweenManager::killAll(bool complete) {
  const std::size_t mark = scratch_.size();
  for (const std::vector<TweenId>* list : {&order_, &pending_}) {
    for (TweenId id : *list) {
      const TweenSlot* s = find(id);
      if (s != nullptr && s->parent == kNoSlot) scratch_.push_back(id);
    }
  }
  for (std::size_t i = mark; i < scratch_.size(); ++i) {
    const TweenId id = scratch_[i];
    end(id, complete);
  }
  scratch_.resize(mark);
}

// Paused and delayed tweens count, as do completed items of a sequence that is still live.
bool TweenManager::isTweening(const Object& target) const {
  Matcher matcher{target.handle(), {}};
  if (const auto* object = dynamic_cast<const GameObject*>(&target))
    matcher.transform = object->transform().handle();
  const auto matchesIn = [&](const auto& self, std::uint32_t index) -> bool {
    const TweenSlot& s = at(index);
    if (s.state != TweenSlot::State::Live) return false;
    if (matcher.matches(s)) return true;
    for (std::uint32_t c = s.firstChild; c != kNoSlot; c = at(c).nextSibling) {
      if (self(self, c)) return true;
    }
    return false;
  };
  for (const std::vector<TweenId>* list : {&order_, &pending_}) {
    for (TweenId id : *list) {
      const TweenSlot* s = find(id);
      if (s != nullptr && s->parent == kNoSlot && matchesIn(matchesIn, id.index)) return true;
    }
  }
  return false;
}

// Descends into sequences, so single items can be ended while the rest of the sequence plays on.
void TweenManager::collect(std::uint32_t index, const Matcher& matcher, std::vector<TweenId>& out) const {
  const TweenSlot& s = at(index);
  if (s.state != TweenSlot::State::Live) return;
  if (matcher.matches(s)) out.push_back({index, s.generation});
  for (std::uint32_t c = s.firstChild; c != kNoSlot; c = at(c).nextSibling) collect(c, matcher, out);
}

// ---------------------------------------------------------------------------------------------
// Sequences

void TweenManager::place(TweenId sequence, TweenId item, Placement placement, float time) {
  TweenSlot* q = find(sequence);
  TweenSlot* s = find(item);
  if (q == nullptr || s == nullptr || q->kind != TweenKind::Sequence || s->parent != kNoSlot ||
      sequence == item) {
    return;
  }
  // Refuses a cycle of parents, which would make sequenceLength() recurse without end.
  for (std::uint32_t a = q->parent; a != kNoSlot; a = at(a).parent) {
    if (a == item.index) return;  // the item holds this sequence
  }
  // Measured before linking, so the item does not affect its own place. Appending 1 s and 0.5 s
  // items puts them at 0 and 1; joining a 2 s item uses position 1, so the next append lands at 3.
  const float length = sequenceLength(sequence.index);
  const float position = placement == Placement::Append ? length
                         : placement == Placement::Join ? q->lastPosition
                                                        : std::max(0.0f, time);
  s->parent = sequence.index;
  s->position = position;
  // Earlier progress, waiting and pause are dropped, since the sequence now decides when the item
  // plays.
  s->captured = false;
  s->paused = false;
  s->waited = 0.0;
  s->elapsed = 0.0;
  s->nextSibling = kNoSlot;
  s->prevSibling = q->lastChild;
  if (q->lastChild != kNoSlot) {
    at(q->lastChild).nextSibling = item.index;
  } else {
    q->firstChild = item.index;
  }
  q->lastChild = item.index;
  q->lastPosition = position;
  q->duration = sequenceLength(sequence.index);
}

void TweenManager::placeCallback(TweenId sequence, Placement placement, float time, Action action) {
  // Checked before create(), so that no callback entry is left in the pool without a sequence.
  if (find(sequence) == nullptr) return;
  const TweenId entry = create(TweenKind::Callback, nullptr, nullptr, 0.0f, Ease::Linear);
  at(entry.index).onComplete = std::move(action);
  place(sequence, entry, placement, time);
}

void TweenManager::placeInterval(TweenId sequence, float seconds) {
  TweenSlot* q = find(sequence);
  if (q == nullptr) return;
  const float length = sequenceLength(sequence.index);
  // An interval takes no slot; intervalEnd remembers it for sequenceLength(). With 1.5 s placed,
  // an interval of 0.5 ends at 2, so a join lands at 1.5 and an append at 2.
  q->lastPosition = length;
  q->intervalEnd = length + std::max(0.0f, seconds);
  q->duration = q->intervalEnd;
}

// Finds the latest end among interval and items, refreshing nested durations on the way. Ended
// items still count, so killing one does not shorten the timeline.
float TweenManager::sequenceLength(std::uint32_t index) {
  TweenSlot& q = at(index);
  double length = q.intervalEnd;
  for (std::uint32_t c = q.firstChild; c != kNoSlot; c = at(c).nextSibling) {
    TweenSlot& item = at(c);
    if (item.kind == TweenKind::Sequence) item.duration = sequenceLength(c);
    length = std::max(length, static_cast<double>(item.position) + item.delay + item.totalDuration());
  }
  return static_cast<float>(length);
}

}  // namespace engine
