/*
 * Walks the objects of a template, hands the components that satisfy a caller's predicate to a
 * callback along with their JSON pointers, and builds a fault list on top of that walk. Objects
 * that TemplatePaths does not count as the template's own are skipped, so a fault is reported
 * against the file that holds the component.
 */
#include "game/enemies/VariantCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/core/TemplatePaths.h"
#include "game/enemies/Enemy.h"

namespace Quorvex {

void VariantCheck::ForEach(const engine::Template& made, const std::string& file, const Match& matches,
                           const Visit& visit) {
  const TemplatePaths paths(made, file);
  for (const auto& object : made.objects()) {
    if (!paths.Own(*object)) continue;
    const auto& components = object->components();
    // The index runs over the object's whole component list, matched or not, because it ends the
    // pointer: a match at i = 1 gives "/components/1".
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (matches(*components[i]))
        visit(*components[i], paths.Where(*object) + "/components/" + std::to_string(i));
    }
  }
}

std::vector<engine::ContentError> VariantCheck::WithoutEnemy(const engine::Template& made,
                                                             const std::string& file, const Match& matches,
                                                             std::string_view message) {
  std::vector<engine::ContentError> faults;
  ForEach(made, file, matches, [&](const engine::Component& component, const std::string& path) {
    if (component.gameObject().getComponent<Enemy>() == nullptr)
      faults.push_back({file, path, std::string(message), 0, 0});
  });
  return faults;
}

}  // namespace Quorvex
