#include "engine/storage/DurablePreferenceStore.h"

#include "engine/storage/SqlitePreferenceStore.h"

namespace engine {

DurablePreferenceStore::Opened DurablePreferenceStore::open(const std::filesystem::path& folder) {
  SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(folder);
  return Opened{std::move(opened.store), std::move(opened.notice), std::move(opened.error)};
}

}  // namespace engine
