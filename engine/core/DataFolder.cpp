/*
 * Holds one process-wide path in a function-local static, empty until set runs; each later set
 * replaces it.
 */
#include "engine/core/DataFolder.h"

#include <utility>

namespace engine {

namespace {
std::filesystem::path& folder() {
  static std::filesystem::path value;
  return value;
}
}  // namespace

const std::filesystem::path& DataFolder::path() {
  return folder();
}

void DataFolder::set(std::filesystem::path value) {
  folder() = std::move(value);
}

}  // namespace engine
