#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A hierarchy of game objects kept outside any world, to be copied into one by
// World::instantiate. Its objects never run.
class Template {
 public:
  explicit Template(std::string name);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& name() const { return name_; }
  GameObject& root() const { return *objects_.front(); }
  // Creates an object under `parent` (the root when null; the first call creates the root).
  GameObject& create(std::string name, GameObject* parent = nullptr);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
