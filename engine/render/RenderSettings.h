#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

// The scene's sky and fog. Cameras that clear to the sky draw a vertical gradient from
// `skyHorizon` at eye level to `skyTop` 45 degrees up and above (the ground side of the horizon
// keeps the horizon colour). Surfaces fade linearly into `fogColour` from `fogStart` to `fogEnd`
// metres from the camera. The renderer uses the first enabled one; without any, these defaults.
class RenderSettings final : public Behaviour {
  ENGINE_COMPONENT(RenderSettings)

 public:
  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  glm::vec3 skyTop{0.36f, 0.56f, 0.86f};
  glm::vec3 skyHorizon{0.98f, 0.8f, 0.62f};
  bool fog = true;
  glm::vec3 fogColour{0.9f, 0.82f, 0.74f};
  float fogStart = 25.0f;
  float fogEnd = 90.0f;
};

}  // namespace engine
