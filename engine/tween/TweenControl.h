#pragma once

#include <cstdint>

#include "engine/core/InplaceFunction.h"

namespace engine {

class TweenManager;
struct TweenSlot;

// Names one pooled tween or sequence: its slot and the generation of the slot's occupant.
struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live tween
  friend bool operator==(TweenId, TweenId) = default;
};

// What a tween does after each loop but the last: start over, play backwards (every second loop
// runs from the end to the start), or start over from where the last loop ended.
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

// The options and controls shared by tween and sequence handles. A handle is a weak name: once
// its tween has ended or been killed it reads as inactive and every call on it does nothing.
// Setters return the handle, so options chain at the call site. (The members are instantiated for
// Tween and Sequence in TweenControl.cpp.)
template <class Self>
class TweenControl {
 public:
  // Seconds of waiting before it starts; inside a sequence, an offset from its place there.
  Self& delay(float seconds);
  // Number of loops (1 plays once); -1 loops for ever (once inside a sequence).
  Self& loops(int count, LoopType type = LoopType::Restart);
  // Plays on real time, ignoring the time scale (only for tweens that are not in a sequence).
  Self& unscaled(bool ignoreTimeScale = true);
  // Called once, when it reaches its end.
  Self& onComplete(Action action);
  // Called every time it shows a new value.
  Self& onUpdate(Action action);
  // Called once, when it stops for good: after completing or when killed, but not when it stops
  // because its target was destroyed.
  Self& onKill(Action action);
  Self& pause();
  Self& play();

  // Stops it; with `complete` it first jumps to its end and calls its completion.
  void kill(bool complete = false);
  // Jumps to the end (the end of the current loop when endless), calls completion, stops.
  void complete();

  bool isActive() const;
  // Active and not paused.
  bool isPlaying() const;
  // Seconds played since its delay ended, loops included.
  float elapsed() const;
  // Seconds of one loop.
  float duration() const;

  TweenId id() const { return id_; }
  explicit operator bool() const { return isActive(); }

 protected:
  TweenControl() = default;
  TweenControl(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}
  Self& self() { return static_cast<Self&>(*this); }
  // The live slot this handle names, or null.
  TweenSlot* slot() const;

  TweenManager* manager_ = nullptr;
  TweenId id_;
};

}  // namespace engine
