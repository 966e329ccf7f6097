/*
 * Takes a private snapshot of how a renderer looks, for fragments to wear; FractureManager::start
 * triggers it.
 */
#include "game/enemies/MaterialType.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/MeshRenderer.h"

namespace Quorvex {

void MaterialType::reflect(engine::FieldVisitor& visitor) {
  visitor.field("renderer", renderer, "MeshRenderer");
  visitor.field("matType", matType, MAT_TYPE_NAMES);
}

void MaterialType::TakeRendererMaterial() {
  const engine::MeshRenderer* source = renderer.get();
  if (source == nullptr) return;
  auto own = std::make_shared<engine::Material>();
  // Copied by value, so the overrides below do not reach other users of the shared material. They
  // must follow this line, which would overwrite them.
  if (const engine::Material* shared = source->sharedMaterial()) *own = *shared;
  own->colour = source->drawColour();
  own->emission = source->drawEmission();
  own->unlit = source->drawUnlit();
  mat = std::move(own);
}

}  // namespace Quorvex
