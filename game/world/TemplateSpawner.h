#pragma once

#include <memory>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace Quorvex {

// Places copies of content templates named as content names them (a bare name is
// Templates/<name>.json), read through the engine's resource cache.
class TemplateSpawner {
 public:
  // The template named `name`, or null (its faults are logged) when it cannot be read.
  static std::shared_ptr<const engine::Template> Load(std::string_view name);
  // A copy of template `name` standing where `placeholder` stands: same world position and
  // rotation, same parent and sibling index, same local scale. Null when the template is missing.
  static engine::GameObject* SpawnInPlace(engine::GameObject& placeholder, std::string_view name);
};

}  // namespace Quorvex
