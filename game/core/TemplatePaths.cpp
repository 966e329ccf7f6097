/*
 * Builds a table from each object of a template to a JSON pointer, walking the parsed file and the
 * live hierarchy side by side in the constructor; Where and Own are then plain lookups. Where the
 * file has no nodes of its own for a subtree, the walk marks that whole subtree with one pointer.
 * Entries are keyed by address, so they answer only for the objects of that very template.
 */
#include "game/core/TemplatePaths.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace Quorvex {

namespace {

using Json = nlohmann::json;

bool isPlacement(const Json& node) {
  return node.is_object() && node.contains("instance");
}

}  // namespace

TemplatePaths::TemplatePaths(const engine::Template& made, const std::filesystem::path& file) {
  const Json document = engine::ContentJson::load(file).value_or(Json());
  // A failed load leaves a null Json, which is not an object, so it falls to the walk without the
  // file.
  if (document.is_object() && document.contains("root")) {
    Walk(made.root(), document.at("root"), "/root");
  } else {
    WalkHierarchy(made.root(), "/root");
  }
}

// The file and the hierarchy together: the children of a node are its object's children, in order.
void TemplatePaths::Walk(const engine::GameObject& object, const Json& node, const std::string& path) {
  if (isPlacement(node)) return Mark(object, path);
  entries_[&object] = Entry{path, true};
  const auto children = node.is_object() ? node.find("children") : node.end();
  const bool listed = children != node.end() && children->is_array();
  const auto& kids = object.transform().children();
  for (std::size_t i = 0; i < kids.size(); ++i) {
    if (listed && i < children->size()) {
      // The second child of the root's third child gets "/root/children/2/children/1".
      Walk(kids[i]->gameObject(), (*children)[i], path + "/children/" + std::to_string(i));
    } else {
      // Children beyond the file's list have no node to point at, so they take their parent's
      // pointer and do not count as own.
      Mark(kids[i]->gameObject(), path);
    }
  }
}

void TemplatePaths::WalkHierarchy(const engine::GameObject& object, const std::string& path) {
  entries_[&object] = Entry{path, true};
  const auto& kids = object.transform().children();
  for (std::size_t i = 0; i < kids.size(); ++i)
    WalkHierarchy(kids[i]->gameObject(), path + "/children/" + std::to_string(i));
}

void TemplatePaths::Mark(const engine::GameObject& object, const std::string& placement) {
  entries_[&object] = Entry{placement, false};
  for (const engine::Transform* child : object.transform().children()) Mark(child->gameObject(), placement);
}

// An unknown object yields a static empty string, so the returned reference is valid in that case
// too.
const std::string& TemplatePaths::Where(const engine::GameObject& object) const {
  static const std::string kNowhere;
  const auto it = entries_.find(&object);
  return it != entries_.end() ? it->second.where : kNowhere;
}

bool TemplatePaths::Own(const engine::GameObject& object) const {
  const auto it = entries_.find(&object);
  return it != entries_.end() && it->second.own;
}

}  // namespace Quorvex
