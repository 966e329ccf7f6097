#pragma once

#include <filesystem>
#include <vector>

#include "engine/assets/ContentError.h"

namespace engine {
class LayerCollisionMatrix;
class Template;
}  // namespace engine

namespace Quorvex {

// Content check of the contacts a level counts on. A behaviour that only something placed in its
// level can set off (a LevelContactListener: a crate that only a barrel's blast breaks) is paired
// with the nearest collider of the template that sets it off, and the physics pair rule must let
// the two meet: a trigger without a body never meets static geometry, so one of them needs a
// Rigidbody on its object or an ancestor. In a level (a template with a Map) such a collider must
// also exist. What the template's placeholders place counts as standing where they stand.
class LevelContactCheck {
 public:
  // The faults of the template read from `file`, each at the JSON path in that file of the
  // collider that must meet the listener (or of the placement that brings it in), the listener
  // named with its own path; the layers collide as `layers` says.
  [[nodiscard]] static std::vector<engine::ContentError> Check(const engine::Template& made,
                                                               const std::filesystem::path& file,
                                                               const engine::LayerCollisionMatrix& layers);
};

}  // namespace Quorvex
