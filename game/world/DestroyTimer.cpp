/*
 * Schedules the destruction of its own object in awake, so the countdown starts at creation and
 * needs no per-frame update.
 */
#include "game/world/DestroyTimer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Quorvex {

void DestroyTimer::reflect(engine::FieldVisitor& visitor) {
  visitor.field("timer", timer);
}

void DestroyTimer::awake() {
  QXBehaviour::awake();
  world()->destroy(gameObject(), timer);
  engine::Trace::event("destroy_timer").str("name", name()).num("timer", timer);
}

}  // namespace Quorvex
