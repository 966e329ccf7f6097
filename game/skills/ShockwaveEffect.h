#pragma once

#include <glm/vec4.hpp>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
struct Material;
}  // namespace engine

namespace Quorvex {

// A translucent ring effect on a mesh renderer: the renderer draws a material of its own whose
// colour is `color` and whose opacity follows `intensity`, so the ring shows as strongly as the
// shock is strong. Intensities at or below `normalThreshold` draw nothing.
class ShockwaveEffect final : public engine::Behaviour {
  ENGINE_COMPONENT(ShockwaveEffect)

 public:
  static constexpr const char* MATERIAL_NAME = "Effects/DistortNormal";

  float intensity = 3.0f;
  glm::vec4 color{1.0f};
  float normalThreshold = 0.0f;

  ShockwaveEffect() = default;
  // A copy makes its own material when enabled.
  ShockwaveEffect(const ShockwaveEffect& other);

  void reflect(engine::FieldVisitor& visitor) override;
  void onEnable() override;
  // After every update, so the frame draws the intensity set this frame.
  void lateUpdate() override;

  const engine::Material* material() const { return m_Material.get(); }

 private:
  engine::Ref<engine::MeshRenderer> m_MeshRenderer;
  std::shared_ptr<engine::Material> m_Material;
};

}  // namespace Quorvex
