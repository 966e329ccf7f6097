/*
 * Keeps the content folder in one function-local static that the functions here share, created on
 * first use, so static initialisation order cannot matter.
 */
#include "engine/assets/ContentRoot.h"

#include <utility>

namespace engine {

namespace {
std::filesystem::path& root() {
  static std::filesystem::path value;
  return value;
}
}  // namespace

const std::filesystem::path& ContentRoot::path() {
  return root();
}

void ContentRoot::set(std::filesystem::path value) {
  root() = std::move(value);
}

std::filesystem::path ContentRoot::resolve(std::string_view relative) {
  return root() / relative;
}

void ContentRoot::resolveInto(std::string& into, std::string_view relative) {
  const std::string& base = root().native();
  into.clear();
  // A name starting with '/' replaces the base, as operator/ does in resolve().
  if (relative.empty() || relative.front() != '/') {
    into += base;
    if (!base.empty() && base.back() != '/') into += '/';
  }
  into += relative;
}

}  // namespace engine
