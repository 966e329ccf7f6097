/*
 * Holds one process-wide, non-owning pointer to the current preference store, without any locking.
 */
#include "engine/storage/PreferenceStore.h"

namespace engine {

namespace {
PreferenceStore* currentStore = nullptr;
}  // namespace

PreferenceStore* PreferenceStore::current() {
  return currentStore;
}

void PreferenceStore::setCurrent(PreferenceStore* store) {
  currentStore = store;
}

}  // namespace engine
