#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Rigidbody;
}

namespace Quorvex {

// The body of a bubble: it pops up from a small size and floats, its weight cancelled.
class Bubble : public QXBehaviour {
  ENGINE_COMPONENT(Bubble)

 public:
  static constexpr float MIN_START_SCALE = 0.15f;
  static constexpr float MAX_START_SCALE = 0.25f;
  static constexpr float MIN_GROW_TIME = 0.3f;
  static constexpr float MAX_GROW_TIME = 0.4f;

  void awake() override;
  void start() override;
  void fixedUpdate() override;

 private:
  engine::Ref<engine::Rigidbody> _rigidbody;
  glm::vec3 _initialScale{1.0f};
};

}  // namespace Quorvex
