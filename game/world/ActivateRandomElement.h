#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Keeps one of its elements, drawn at random when created, and switches the others off.
class ActivateRandomElement : public QXBehaviour {
  ENGINE_COMPONENT(ActivateRandomElement)

 public:
  std::vector<engine::Ref<engine::GameObject>> elements;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
