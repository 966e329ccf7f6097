#include "engine/storage/PreferenceStore.h"

#include "engine/core/Trace.h"

namespace engine {

namespace {
PreferenceStore* currentStore = nullptr;
}  // namespace

PreferenceStore* PreferenceStore::current() {
  return currentStore;
}

void PreferenceStore::markNotKept(std::string_view reason) {
  if (!notKept_.empty()) return;
  notKept_ = reason.empty() ? std::string("not kept") : std::string(reason);
  Trace::event("prefs_not_kept").str("reason", notKept_);
}

void PreferenceStore::setCurrent(PreferenceStore* store) {
  currentStore = store;
}

}  // namespace engine
