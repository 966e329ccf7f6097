/*
 * Enabling gives the renderer a material owned by this effect, and each late update rewrites that
 * material from `color` and `intensity`, which Firewave, for one, changes during its update.
 */
#include "game/skills/ShockwaveEffect.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Quorvex {

// Leaves the renderer and the material empty on purpose: two rings sharing one material would
// overwrite each other's strength.
ShockwaveEffect::ShockwaveEffect(const ShockwaveEffect& other)
    : engine::Behaviour(other),
      intensity(other.intensity),
      color(other.color),
      normalThreshold(other.normalThreshold) {}

void ShockwaveEffect::reflect(engine::FieldVisitor& visitor) {
  visitor.field("intensity", intensity);
  visitor.field("color", color);
  visitor.field("normalThreshold", normalThreshold);
}

void ShockwaveEffect::onEnable() {
  if (m_MeshRenderer.get() == nullptr) m_MeshRenderer = gameObject().getComponent<engine::MeshRenderer>();
  engine::MeshRenderer* renderer = m_MeshRenderer.get();
  // Enabling again keeps the material made the first time.
  if (renderer == nullptr || m_Material != nullptr) return;
  m_Material = std::make_shared<engine::Material>();
  m_Material->name = MATERIAL_NAME;
  m_Material->unlit = true;
  renderer->setMaterial(m_Material);
}

void ShockwaveEffect::lateUpdate() {
  engine::MeshRenderer* renderer = m_MeshRenderer.get();
  if (renderer == nullptr || m_Material == nullptr) return;
  // Puts the effect's material back if the renderer has been given another one.
  if (renderer->sharedMaterial() != m_Material.get()) renderer->setMaterial(m_Material);
  // With a threshold of 0, an intensity of 0.4 stays 0.4 and the default 3 is cut to 1.
  const float strength = intensity > normalThreshold ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
  m_Material->colour = glm::vec4(glm::vec3(color), color.a * strength);
  // Emission fades along with the opacity, so at strength 0 both are zero.
  m_Material->emission = glm::vec3(color) * strength;
}

}  // namespace Quorvex
