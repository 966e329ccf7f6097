#pragma once

#include <cstdint>

#include "engine/core/Layers.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Sits where the ninja aims (the aim marker): at the aim ray's hit point, its up axis along the
// surface normal. Stays where it was while the ray hits nothing.
class PositionAtAim : public QXBehaviour {
  ENGINE_COMPONENT(PositionAtAim)

 public:
  // Kept for content; the aim ray decides what it touches.
  std::uint32_t canTouch = engine::Layers::kAll;

  void reflect(engine::FieldVisitor& visitor) override;
  void update() override;
};

}  // namespace Quorvex
