/*
 * Loads a template by name and instantiates it with the placement of an existing object. The
 * placeholder itself is neither changed nor destroyed, so removing it is up to the caller, who
 * must also be ready for a null result.
 */
#include "game/world/TemplateSpawner.h"

#include "engine/assets/Resources.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Quorvex {

std::shared_ptr<const engine::Template> TemplateSpawner::Load(std::string_view name) {
  return engine::Resources::instance().loadTemplate(engine::Resources::templatePath(name));
}

engine::GameObject* TemplateSpawner::SpawnInPlace(engine::GameObject& placeholder, std::string_view name) {
  std::shared_ptr<const engine::Template> original = Load(name);
  if (!original) {
    engine::Trace::event("spawn").str("template", name).str("result", "missing");
    return nullptr;
  }
  engine::Transform& spot = placeholder.transform();
  const std::size_t index = spot.siblingIndex();
  engine::GameObject& copy =
      placeholder.world()->instantiate(*original, spot.position(), spot.rotation(), spot.parent());
  copy.transform().setLocalScale(spot.localScale());
  // Without a parent there is no sibling list to restore the position in, so the index is left
  // alone.
  if (spot.parent() != nullptr) copy.transform().setSiblingIndex(index);
  engine::Trace::event("spawn").str("template", name).str("name", copy.name());
  return &copy;
}

}  // namespace Quorvex
