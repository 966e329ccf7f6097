/*
 * Writes tween-only options straight into the pooled slot the handle names. When slot() finds no
 * live tween, the option is dropped and the chain goes on.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenSlot.h"

namespace engine {

Tween& Tween::ease(Ease ease) {
  if (TweenSlot* s = slot()) s->ease = ease;
  return *this;
}

// Sets Ease::Custom along with the curve; a later ease(Ease) switches away from it again.
Tween& Tween::ease(EaseCurve curve) {
  if (TweenSlot* s = slot()) {
    s->curve = std::move(curve);
    s->ease = Ease::Custom;
  }
  return *this;
}

Tween& Tween::overshoot(float amount) {
  if (TweenSlot* s = slot()) s->shape.overshoot = amount;
  return *this;
}

Tween& Tween::elastic(float amplitude, float period) {
  if (TweenSlot* s = slot()) {
    s->shape.amplitude = amplitude;
    s->shape.period = period;
  }
  return *this;
}

Tween& Tween::flashes(int count) {
  if (TweenSlot* s = slot()) s->shape.flashes = count;
  return *this;
}

Tween& Tween::relative(bool byOffset) {
  if (TweenSlot* s = slot()) s->relative = byOffset;
  return *this;
}

}  // namespace engine
