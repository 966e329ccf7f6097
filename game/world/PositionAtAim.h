#pragma once

#include <cstdint>

#include "engine/core/Layers.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Sits where the ninja aims (the aim marker): where the aim lands (AimRay), its up axis along the
// surface normal there. Stays where it was while there is no gameplay camera.
class PositionAtAim : public QXBehaviour {
  ENGINE_COMPONENT(PositionAtAim)

 public:
  // Kept for content; the aim ray decides what it touches.
  std::uint32_t canTouch = engine::Layers::kAll;

  void reflect(engine::FieldVisitor& visitor) override;
  void update() override;
};

}  // namespace Quorvex
