/*
 * Hands the whole delayed, linear scaling to the tween manager once, in awake(), so no per-frame
 * work is done here; without a tween manager the object keeps its scale.
 */
#include "game/world/RunTimeScale.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace Quorvex {

void RunTimeScale::reflect(engine::FieldVisitor& visitor) {
  visitor.field("finalScale", finalScale);
  visitor.field("delay", delay);
  visitor.field("duration", duration);
}

void RunTimeScale::awake() {
  QXBehaviour::awake();
  if (engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>()) {
    tweens->scaleTo(transform(), finalScale, duration).delay(delay).ease(engine::Ease::Linear);
  }
}

}  // namespace Quorvex
