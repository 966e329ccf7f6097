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
//
// A browser page cannot wait for the disk: the transaction commits after the call has returned
// and the frame has gone on (a browser killed in between, tens of milliseconds on a phone, loses
// the write), and the page offers no synchronous durable storage on its main thread (local
// storage and cookies are written back late; synchronous file handles exist only in workers,
// which the main thread cannot wait for). So where the desktop's store is durable when the call
// returns, this one is durable before the game reports the write: each write counts in
// WritesInFlight until its transaction lands, and until then the trace holds its lines, the
// renderer leaves the last picture on the screen and the program does not exit. The game plays
// on; a credit's coins, its level report and its trace line reach the player and the page only
// once the credit is on disk. A write that fails, or is not done within the JavaScript half's
// time limit, lands as failed: the values live on in memory, the failure is said once and the
// store no longer keeps progress (keepsProgress), from the moment the failure lands.
class BrowserPreferenceStore final : public PreferenceStore {
 public:
  explicit BrowserPreferenceStore(std::string folder);
  ~BrowserPreferenceStore() override;
  BrowserPreferenceStore(const BrowserPreferenceStore&) = delete;
  BrowserPreferenceStore& operator=(const BrowserPreferenceStore&) = delete;

  // A write's transaction has landed: a failure it left is taken up by every store of the page.
  static void landed();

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
  // Every write is already handed to the browser (and lands on its own).
  bool save() override;

 private:
  // Counts a write whose transaction `started` as in flight; false, said once, after the browser
  // failed a write (quota): values live on in memory.
  bool handedOver(std::string_view key, int started);
  // The failure the browser reported, empty for none; the first one is said and marks the store.
  std::string takeUpFailure();

  std::string folder_;
  MemoryPreferenceStore memory_;
};

}  // namespace engine
