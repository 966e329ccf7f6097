#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/TweenControl.h"

namespace engine {

// A handle to one tween of a TweenManager, with the options only tweens have.
//   tweens.moveTo(transform, target, 1.5f).ease(Ease::OutQuad).onComplete([this] { land(); });
class Tween : public TweenControl<Tween> {
 public:
  Tween() = default;

  Tween& ease(Ease ease);
  // A custom easing curve (progress to share of the change).
  Tween& ease(EaseCurve curve);
  // Back easings: how far past the end they swing.
  Tween& overshoot(float amount);
  // Elastic easings: height of the first swing (at least 1) and length of a swing as a share of the tween.
  Tween& elastic(float amplitude, float period);
  // Flash easings: how many times the value swings between start and end.
  Tween& flashes(int count);
  // The end value is an offset from the start value ("by" rather than "to"); for rotations, a
  // turn applied after the start rotation.
  Tween& relative(bool byOffset = true);

 private:
  friend class TweenManager;
  Tween(TweenManager* manager, TweenId id) : TweenControl(manager, id) {}
};

}  // namespace engine
