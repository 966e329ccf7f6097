/*
 * Walks the objects of a template, builds a JSON pointer for each component a predicate accepts,
 * and can turn the accepted ones that have no Enemy beside them into content errors. The numbers
 * in a pointer are positions in the live child and component lists, so they fit the file only
 * while both keep its order.
 */
#include "game/enemies/VariantCheck.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/enemies/Enemy.h"

namespace Quorvex {

// Climbs to the root by recursion and adds one segment per level on the way back: the third child
// of the root's first child gives /root/children/0/children/2.
std::string VariantCheck::JsonPath(const engine::Transform& object) {
  const engine::Transform* parent = object.parent();
  if (parent == nullptr) return "/root";
  const auto& siblings = parent->children();
  const auto index = std::find(siblings.begin(), siblings.end(), &object) - siblings.begin();
  return JsonPath(*parent) + "/children/" + std::to_string(index);
}

void VariantCheck::ForEach(const engine::Template& made, const Match& matches, const Visit& visit) {
  for (const auto& object : made.objects()) {
    const auto& components = object->components();
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (matches(*components[i]))
        visit(*components[i], JsonPath(object->transform()) + "/components/" + std::to_string(i));
    }
  }
}

std::vector<engine::ContentError> VariantCheck::WithoutEnemy(const engine::Template& made,
                                                             const std::string& file, const Match& matches,
                                                             std::string_view message) {
  std::vector<engine::ContentError> faults;
  ForEach(made, matches, [&](const engine::Component& component, const std::string& path) {
    if (component.gameObject().getComponent<Enemy>() == nullptr)
      faults.push_back({file, path, std::string(message), 0, 0});
  });
  return faults;
}

}  // namespace Quorvex
