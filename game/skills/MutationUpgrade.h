#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Transform;
}

namespace Quorvex {

// The mutation beam of the "Mutation" level: each level widens the line, lengthens it and
// thickens its capsule collider; `hit` marks the beam's end.
class MutationUpgrade : public QXBehaviour {
  ENGINE_COMPONENT(MutationUpgrade)

 public:
  static constexpr float WIDTH_STEP = 0.5f;
  static constexpr float LENGTH_FACTOR = 1.5f;
  static constexpr float RADIUS_FACTOR = 1.25f;

  engine::Ref<engine::Transform> hit;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
