#pragma once

#include <glm/vec3.hpp>

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Grows (or shrinks) its object to `finalScale` in `duration` seconds, `delay` seconds after it is
// created.
class RunTimeScale : public QXBehaviour {
  ENGINE_COMPONENT(RunTimeScale)

 public:
  glm::vec3 finalScale{1.0f};
  float delay = 0.0f;
  float duration = 0.0f;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
