#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// A plain crate that, one time in four, turns into its coin variant when the level starts.
class Box : public QXBehaviour {
  ENGINE_COMPONENT(Box)

 public:
  // The coin variant, inactive in the template.
  engine::Ref<engine::GameObject> coinBox;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
};

}  // namespace Quorvex
