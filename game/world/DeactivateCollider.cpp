/*
 * Looks its collider up once in awake and disables it from a delayed callback started on enable.
 */
#include "game/world/DeactivateCollider.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace Quorvex {

void DeactivateCollider::reflect(engine::FieldVisitor& visitor) {
  visitor.field("delay", delay);
}

void DeactivateCollider::awake() {
  QXBehaviour::awake();
  _collider = gameObject().getComponent<engine::Collider>();
}

void DeactivateCollider::onEnable() {
  InvokeCallback(delay, [this] {
    engine::Collider* collider = _collider.get();
    // The collider may be absent or already destroyed when the delay runs out.
    if (collider == nullptr) return;
    collider->setEnabled(false);
    engine::Trace::event("collider_deactivated").str("name", name());
  });
}

}  // namespace Quorvex
