#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// Shows the paralysis effect of the Paralysis level: entry L of `fx` on, the others off.
class ParalysisManager : public QXBehaviour {
  ENGINE_COMPONENT(ParalysisManager)

 public:
  std::vector<engine::Ref<engine::GameObject>> fx;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
