#include "game/world/TemplateSpawner.h"

#include <map>

#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Quorvex {

namespace {
std::map<std::string, std::shared_ptr<const engine::Template>, std::less<>>& cache() {
  static std::map<std::string, std::shared_ptr<const engine::Template>, std::less<>> templates;
  return templates;
}
}  // namespace

std::shared_ptr<const engine::Template> TemplateSpawner::Load(std::string_view name) {
  auto found = cache().find(name);
  if (found != cache().end()) return found->second;
  const std::filesystem::path file =
      engine::ContentRoot::resolve("Templates") / (std::string(name) + ".json");
  engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadFile(file);
  for (const engine::ContentError& e : loaded.errors) engine::Log::error("[TEMPLATES] " + e.toString());
  if (!loaded.ok()) return nullptr;
  std::shared_ptr<const engine::Template> kept = std::move(loaded.value);
  cache().emplace(std::string(name), kept);
  return kept;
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
  if (spot.parent() != nullptr) copy.transform().setSiblingIndex(index);
  engine::Trace::event("spawn").str("template", name).str("name", copy.name());
  return &copy;
}

void TemplateSpawner::Clear() {
  cache().clear();
}

}  // namespace Quorvex
