#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// Makes components from their type names, for content files. Each module and the game register
// their component types once at start-up.
class ComponentFactory {
 public:
  using Maker = std::unique_ptr<Component> (*)();

  static ComponentFactory& instance();

  template <class T>
  void registerType() {
    add(T::kTypeName, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
  }
  void add(std::string_view typeName, Maker maker);
  // A new component of that type, or null when the type is unknown.
  std::unique_ptr<Component> create(std::string_view typeName) const;
  bool knows(std::string_view typeName) const;
  std::vector<std::string> typeNames() const;

 private:
  std::vector<std::pair<std::string, Maker>> makers_;  // sorted by name
};

}  // namespace engine
