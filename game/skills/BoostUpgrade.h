#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The aura of the "Boost" level on its own particle system: none at level 0, a steady stream
// from level 1, tinted with `color` over `colorGradient` at level 2.
class BoostUpgrade : public QXBehaviour {
  ENGINE_COMPONENT(BoostUpgrade)

 public:
  static constexpr float RATE = 60.0f;

  glm::vec4 color{1.0f};
  // The start r, g, b, a then the end r, g, b, a of the colour over lifetime.
  std::vector<float> colorGradient;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
