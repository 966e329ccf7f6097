#pragma once

#include "engine/core/InplaceFunction.h"
#include "engine/tween/TweenControl.h"

namespace engine {

class Tween;

// A handle to a timeline of tweens, nested sequences, intervals and callbacks, played as one
// tween (without an easing of its own). The sequence owns what it holds: killing it kills them.
// Callbacks and the completions of the tweens inside run each time the play head passes them
// going forwards.
//   auto seq = tweens.sequence();
//   seq.append(tweens.scaleTo(t, {1, 1, 1}, 0.3f)).appendInterval(0.5f).appendCallback([] { ... });
class Sequence : public TweenControl<Sequence> {
 public:
  Sequence() = default;

  // After everything placed so far.
  Sequence& append(const Tween& tween);
  Sequence& append(const Sequence& sequence);
  // At the same time as the item placed last.
  Sequence& join(const Tween& tween);
  Sequence& join(const Sequence& sequence);
  // At `time` seconds from the start of the sequence.
  Sequence& insert(float time, const Tween& tween);
  Sequence& insert(float time, const Sequence& sequence);
  // Empty time after everything placed so far.
  Sequence& appendInterval(float seconds);
  Sequence& appendCallback(Action action);
  Sequence& insertCallback(float time, Action action);

 private:
  friend class TweenManager;
  Sequence(TweenManager* manager, TweenId id) : TweenControl(manager, id) {}
};

}  // namespace engine
