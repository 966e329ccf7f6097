/*
 * Holds the process-wide pointer to the current store, without owning it, and the default
 * behaviour that stores inherit.
 */
#include "engine/storage/PreferenceStore.h"

#include <utility>

#include "engine/core/Trace.h"

namespace engine {

namespace {
PreferenceStore* currentStore = nullptr;
}  // namespace

PreferenceStore* PreferenceStore::current() {
  return currentStore;
}

bool PreferenceStore::readString(std::string_view key, std::string& into) const {
  std::optional<std::string> value = findString(key);
  if (value) into = std::move(*value);
  return value.has_value();
}

void PreferenceStore::markNotKept(std::string_view reason) {
  // The first reason stays and is traced once. An empty reason gets a text, because an empty
  // notKept_ means writes are kept.
  if (!notKept_.empty()) return;
  notKept_ = reason.empty() ? std::string("not kept") : std::string(reason);
  Trace::event("prefs_not_kept").str("reason", notKept_);
}

void PreferenceStore::setCurrent(PreferenceStore* store) {
  currentStore = store;
}

}  // namespace engine
