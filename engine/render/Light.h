#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

// A directional light shining along its object's forward axis, with the ambient light that fills
// the shadowed sides. The renderer uses the first enabled one; without any, a soft light from
// above and behind the viewer.
class Light final : public Behaviour {
  ENGINE_COMPONENT(Light)

 public:
  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  glm::vec3 colour{1.0f, 0.96f, 0.9f};
  float intensity = 1.0f;
  glm::vec3 ambient{0.42f, 0.45f, 0.52f};

  glm::vec3 direction() const;
};

}  // namespace engine
