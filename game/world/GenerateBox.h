#pragma once

#include <string>

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// A placeholder that places its box template in its stead when created, then removes itself.
class GenerateBox : public QXBehaviour {
  ENGINE_COMPONENT(GenerateBox)

 public:
  std::string prefab;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
