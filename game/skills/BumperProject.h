#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// Puts the bumper part of a line bumper on the ground below it, or at the ninja's height when
// there is no ground within reach.
class BumperProject : public QXBehaviour {
  ENGINE_COMPONENT(BumperProject)

 public:
  static constexpr float DROP_DISTANCE = 15.0f;

  // The ground layers the drop ray looks for.
  int layer = 0;
  engine::Ref<engine::GameObject> bumper;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
