#include "engine/storage/DurablePreferenceStore.h"

#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/storage/SqlitePreferenceStore.h"

namespace engine {

// A folder the store cannot be opened in for writing (read-only, unreadable, impossible to make)
// still lets the game play: from memory, on what can be read of the store there, saying once that
// nothing will be kept.
DurablePreferenceStore::Opened DurablePreferenceStore::open(const std::filesystem::path& folder) {
  SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(folder);
  if (opened.store != nullptr) return Opened{std::move(opened.store), std::move(opened.notice), ""};
  auto memory = std::make_unique<MemoryPreferenceStore>();
  const std::string unread = SqlitePreferenceStore::readInto(folder, *memory);
  memory->markNotKept(opened.error);
  std::string notice = opened.error + "; progress will not be kept";
  if (!unread.empty()) {
    notice += ", the game starts afresh (" + unread + ")";
  } else if (memory->size() > 0) {
    notice += ", the game plays on from what was saved";
  }
  return Opened{std::move(memory), std::move(notice), ""};
}

}  // namespace engine
