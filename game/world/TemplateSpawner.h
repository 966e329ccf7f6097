#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace Quorvex {

// Places copies of content templates (content/Templates/<name>.json). Each template file is read
// once and kept for later copies.
class TemplateSpawner {
 public:
  // The template named `name`, or null (with the loading errors logged) when it cannot be read.
  static std::shared_ptr<const engine::Template> Load(std::string_view name);
  // A copy of template `name` standing where `placeholder` stands: same world position and
  // rotation, same parent and sibling index, same local scale. Null when the template is missing.
  static engine::GameObject* SpawnInPlace(engine::GameObject& placeholder, std::string_view name);
  // Forgets the kept templates (content changed, or between tests).
  static void Clear();
};

}  // namespace Quorvex
