#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/PreferenceStore.h"

namespace engine {

// The platform's durable preference store for a data folder: on the desktop the SQLite store in
// the folder (see SqlitePreferenceStore), or, where that cannot be written, a store in memory
// holding what could be read of it, which says it keeps nothing (keepsProgress); in a browser the browser's
// own storage, one store per folder name (see web/BrowserPreferenceStore.h).
class DurablePreferenceStore {
 public:
  struct Opened {
    std::unique_ptr<PreferenceStore> store;  // null when there is no store at all
    // One line to tell the player once, when the store opened but not as asked: a damaged file
    // moved aside, a folder that cannot be written, or a browser that refused its storage (the
    // last two live in memory and say so: keepsProgress is false from the start).
    std::optional<std::string> notice;
    std::string error;  // why there is no store
  };

  DurablePreferenceStore() = delete;

  static Opened open(const std::filesystem::path& folder);
};

}  // namespace engine
