/*
 * Collects the transforms of the capsule colliders below the object in awake(), then moves them
 * all up and down together each time Activate runs. Every spike gets its own tween sequence: 0.25
 * s up, 1 s held, 1 s down, 2.25 s in total. Activate is also offered by name through the
 * operation table.
 */
#include "game/world/Spike.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"

namespace Quorvex {

namespace {

constexpr float kRaisedHeight = -1.25f;
constexpr float kRiseDuration = 0.25f;
constexpr float kHoldDuration = 1.0f;
constexpr float kSunkHeight = -2.0f;
constexpr float kSinkDuration = 1.0f;

// Takes the local x and z as they are when the sequence is built, so both moves change the height
// alone.
glm::vec3 atHeight(const engine::Transform& spike, float height) {
  glm::vec3 p = spike.localPosition();
  p.y = height;
  return p;
}

}  // namespace

void Spike::awake() {
  QXBehaviour::awake();
  std::vector<engine::CapsuleCollider*> capsules;
  gameObject().getComponentsInChildren<engine::CapsuleCollider>(capsules, true);
  _spikes.clear();
  for (engine::CapsuleCollider* capsule : capsules) _spikes.emplace_back(&capsule->transform());
}

void Spike::Activate() {
  engine::Trace::event("spikes_activate")
      .str("name", name())
      .integer("spikes", static_cast<int>(_spikes.size()));
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr) return;
  for (const engine::Ref<engine::Transform>& ref : _spikes) {
    engine::Transform* spike = ref.get();
    // A ref may yield null; that spike is skipped and the others still move.
    if (spike == nullptr) continue;
    tweens->sequence()
        .append(tweens->localMoveTo(*spike, atHeight(*spike, kRaisedHeight), kRiseDuration))
        .appendInterval(kHoldDuration)
        .append(tweens->localMoveTo(*spike, atHeight(*spike, kSunkHeight), kSinkDuration));
  }
}

const engine::OperationTable& Spike::operations() const {
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Spike>(QXBehaviour::operations())
          .add("Activate", &Spike::Activate)
          .build();
  return table;
}

}  // namespace Quorvex
