/*
 * Maps type names to maker functions in one process-wide vector kept in name order, so that
 * lookups can binary-search it. Registration through add has to come before create, since a name
 * not yet added gives null.
 */
#include "engine/core/ComponentFactory.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

ComponentFactory& ComponentFactory::instance() {
  static ComponentFactory factory;
  return factory;
}

void ComponentFactory::add(std::string_view typeName, Maker maker) {
  auto it = std::lower_bound(makers_.begin(), makers_.end(), typeName,
                             [](const auto& entry, std::string_view n) { return entry.first < n; });
  // lower_bound gives the first name not less than the wanted one, so equality must still be
  // checked. Registering a name again replaces its maker, which keeps the names unique.
  if (it != makers_.end() && it->first == typeName) {
    it->second = maker;
    return;
  }
  makers_.insert(it, {std::string(typeName), maker});
}

std::unique_ptr<Component> ComponentFactory::create(std::string_view typeName) const {
  auto it = std::lower_bound(makers_.begin(), makers_.end(), typeName,
                             [](const auto& entry, std::string_view n) { return entry.first < n; });
  if (it == makers_.end() || it->first != typeName) return nullptr;
  return it->second();
}

bool ComponentFactory::knows(std::string_view typeName) const {
  auto it = std::lower_bound(makers_.begin(), makers_.end(), typeName,
                             [](const auto& entry, std::string_view n) { return entry.first < n; });
  return it != makers_.end() && it->first == typeName;
}

std::vector<std::string> ComponentFactory::typeNames() const {
  std::vector<std::string> out;
  for (const auto& entry : makers_) out.push_back(entry.first);
  return out;
}

}  // namespace engine
