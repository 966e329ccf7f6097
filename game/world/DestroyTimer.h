#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Removes its object `timer` seconds after it is created.
class DestroyTimer : public QXBehaviour {
  ENGINE_COMPONENT(DestroyTimer)

 public:
  float timer = 0.0f;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
