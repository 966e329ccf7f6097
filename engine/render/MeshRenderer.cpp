/*
 * Holds the look of one drawn mesh and puts itself on the RenderRegistry list while enabled.
 * Colour and emission are resolved on each call: a run-time override first, then the material,
 * then the inline field. The unlit flag has no override, so it starts at the material.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

void MeshRenderer::reflect(FieldVisitor& visitor) {
  visitor.field("mesh", mesh, Mesh::kKindNames);
  visitor.assetField("material", material, AssetKind::Material);
  visitor.field("colour", colour);
  visitor.field("emission", emission);
  visitor.field("unlit", unlit);
  visitor.field("morphWeight", morphWeight);
}

void MeshRenderer::onEnable() {
  RenderRegistry::add(*this);
}

void MeshRenderer::onDisable() {
  RenderRegistry::remove(*this);
}

void MeshRenderer::setMaterial(std::shared_ptr<const Material> value) {
  // The name is copied before the pointer is moved away. Null clears both, which brings the inline
  // look back.
  material.name = value != nullptr ? value->name : std::string();
  material.resource = std::move(value);
}

glm::vec4 MeshRenderer::getColour(std::string_view property) const {
  if (property == kColour) return drawColour();
  if (property == kEmissionColour) return glm::vec4(drawEmission(), 1.0f);
  return glm::vec4(1.0f);
}

bool MeshRenderer::setColour(std::string_view property, const glm::vec4& value) {
  if (property == kColour) {
    // The flag, not the value, marks an override, so it outlasts a later change of material.
    colourOverridden_ = true;
    colourOverride_ = value;
    return true;
  }
  if (property == kEmissionColour) {
    emissionOverridden_ = true;
    emissionOverride_ = glm::vec3(value);
    return true;
  }
  return false;
}

glm::vec4 MeshRenderer::drawColour() const {
  if (colourOverridden_) return colourOverride_;
  const Material* m = sharedMaterial();
  // The material's colour replaces the inline one; the two are not multiplied.
  return m != nullptr ? m->colour : colour;
}

glm::vec3 MeshRenderer::drawEmission() const {
  if (emissionOverridden_) return emissionOverride_;
  const Material* m = sharedMaterial();
  return m != nullptr ? m->emission : emission;
}

bool MeshRenderer::drawUnlit() const {
  const Material* m = sharedMaterial();
  return m != nullptr ? m->unlit : unlit;
}

}  // namespace engine
