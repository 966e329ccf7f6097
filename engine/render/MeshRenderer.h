#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws one shared mesh at its object's transform. The look comes from the named material (a
// material of the content's library) or, without one, from the inline colour, emission and unlit
// flag. Colours set at run time ("_Color", "_EmissionColor") override either for this renderer
// only. Drawn only while enabled and active, by the cameras whose mask holds its object's layer.
class MeshRenderer final : public Behaviour {
  ENGINE_COMPONENT(MeshRenderer)

 public:
  static constexpr std::string_view kColour = "_Color";
  static constexpr std::string_view kEmissionColour = "_EmissionColor";

  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  MeshKind mesh = MeshKind::Box;
  AssetRef material;  // resource: a Material once loaded, or set by setMaterial
  glm::vec4 colour{1.0f};
  glm::vec3 emission{0.0f};
  bool unlit = false;
  // 0 is the mesh as built, 1 its swollen shape (see MeshVertex::morph).
  float morphWeight = 0.0f;

  void setMaterial(std::shared_ptr<const Material> material);
  const Material* sharedMaterial() const { return material.get<Material>().get(); }

  // "_Color" or "_EmissionColor" (emission in rgb, alpha 1); other names read as white.
  glm::vec4 getColour(std::string_view property) const;
  // Overrides the named colour of this renderer; other names are ignored. False for them.
  bool setColour(std::string_view property, const glm::vec4& value);
  // The colours drawn this frame.
  glm::vec4 drawColour() const;
  glm::vec3 drawEmission() const;
  bool drawUnlit() const;

 private:
  bool colourOverridden_ = false;
  bool emissionOverridden_ = false;
  glm::vec4 colourOverride_{1.0f};
  glm::vec3 emissionOverride_{0.0f};
};

}  // namespace engine
