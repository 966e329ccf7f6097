#pragma once

#include <string>

#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/storage/PreferenceStore.h"

namespace engine {

// The preference store of a browser page: the values of one data folder kept in the browser's
// IndexedDB (database "quorvex", one record per folder and key). The page loads every record
// before the program starts (BrowserPreferenceStore.js), so reads are served from memory; every
// write goes to memory and is handed to IndexedDB, in a transaction of its own with strict
// durability, before the call returns. IndexedDB rather than local storage: a committed
// transaction is on disk, where a browser may hold local storage writes back for seconds and
// lose them when it is killed.
class BrowserPreferenceStore final : public PreferenceStore {
 public:
  explicit BrowserPreferenceStore(std::string folder);

  // Why the browser keeps no storage for the page (private mode, refused, no IndexedDB); empty
  // when it does.
  static std::string refusal();

  bool hasKey(std::string_view key) const override;
  std::optional<std::int32_t> findInt(std::string_view key) const override;
  std::optional<float> findFloat(std::string_view key) const override;
  std::optional<std::string> findString(std::string_view key) const override;
  bool setInt(std::string_view key, std::int32_t value) override;
  bool setFloat(std::string_view key, float value) override;
  bool setString(std::string_view key, std::string_view value) override;
  bool deleteKey(std::string_view key) override;
  bool deleteAll() override;
  // Every write is already handed to the browser.
  bool save() override;

 private:
  // False, said once, after the browser failed a write (quota): values live on in memory.
  bool handedOver(std::string_view key);

  std::string folder_;
  MemoryPreferenceStore memory_;
  bool failureReported_ = false;
};

}  // namespace engine
