/*
 * Reads the services template from a JSON file, checks that a QXManager sits in it and only then
 * instantiates it and marks the instance persistent, so both kinds of fault return before the
 * world is touched.
 */
#include "game/core/QXBootstrapper.h"

#include <filesystem>

#include "engine/assets/TemplateLoader.h"
#include "engine/core/World.h"
#include "game/services/QXManager.h"

namespace Quorvex {

std::vector<engine::ContentError> QXBootstrapper::ExecuteQXManager(engine::World& world,
                                                                   const std::string& contentRoot) {
  const std::filesystem::path file = std::filesystem::path(contentRoot) / "QXManager.json";
  engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadFile(file);
  if (!loaded.ok()) return std::move(loaded.errors);
  // Refers into `loaded`, which has to stay alive until instantiate is done.
  const engine::Template& services = *loaded.value;
  if (services.root().getComponentInChildren<Plumory::QXManager>(true) == nullptr) {
    return {engine::ContentError{file.string(), "/root", "the template holds no QXManager component", 0, 0}};
  }
  engine::GameObject& instance = world.instantiate(services);
  world.markPersistent(instance);
  return {};
}

}  // namespace Quorvex
