#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// A plain barrel that, one time in four, turns into its coin variant when the level starts.
class Barrel : public QXBehaviour {
  ENGINE_COMPONENT(Barrel)

 public:
  // The coin variant, inactive in the template.
  engine::Ref<engine::GameObject> coinBarrel;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
};

}  // namespace Quorvex
