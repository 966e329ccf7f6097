#include "engine/storage/DurablePreferenceStore.h"

#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/storage/web/BrowserPreferenceStore.h"

namespace engine {

// A browser that refuses its storage still lets the game play, from memory, and says so once: on
// the error output, and by the store itself (keepsProgress).
DurablePreferenceStore::Opened DurablePreferenceStore::open(const std::filesystem::path& folder) {
  const std::string refusal = BrowserPreferenceStore::refusal();
  if (!refusal.empty()) {
    auto memory = std::make_unique<MemoryPreferenceStore>();
    memory->markNotKept("the browser keeps no storage for this page (" + refusal + ")");
    return Opened{std::move(memory),
                  "the browser keeps no saved progress for this page (" + refusal +
                      "); progress lasts until the page is closed",
                  ""};
  }
  return Opened{std::make_unique<BrowserPreferenceStore>(folder.string()), std::nullopt, ""};
}

}  // namespace engine
