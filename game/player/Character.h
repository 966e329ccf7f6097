#pragma once

#include <string>

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// A playable character (skin) of the catalogue, on the root of its template "Characters/Character<n>".
class Character : public QXBehaviour {
  ENGINE_COMPONENT(Character)

 public:
  // The name the progress record stores for this character (selection and unlock flag).
  std::string label;

  void reflect(engine::FieldVisitor& visitor) override;
};

}  // namespace Quorvex
