/*
 * Looks up parameters and states by scanning their names in order, so the first of any duplicates
 * wins; the results index the public vectors and go stale if those are reordered.
 */
#include "engine/animation/AnimatorController.h"

namespace engine {

namespace {

template <class T>
int indexByName(const std::vector<T>& items, std::string_view name) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int AnimatorController::parameterIndex(std::string_view parameterName) const {
  return indexByName(parameters, parameterName);
}

int AnimatorController::stateIndex(std::string_view stateName) const {
  return indexByName(states, stateName);
}

}  // namespace engine
