#include "engine/core/Template.h"

namespace engine {

Template::Template(std::string name) : name_(std::move(name)) {}

Template::~Template() {
  // Children before parents, so no transform outlives its parent's bookkeeping.
  while (!objects_.empty()) objects_.pop_back();
}

GameObject& Template::create(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(std::move(name));
  GameObject& ref = *object;
  if (parent == nullptr && !objects_.empty()) parent = objects_.front().get();
  if (parent != nullptr) ref.transform().setParent(&parent->transform(), false);
  objects_.push_back(std::move(object));
  return ref;
}

}  // namespace engine
