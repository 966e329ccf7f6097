#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/PreferenceStore.h"

namespace engine {

// The preference store on disk: one SQLite database, kFileName in the data folder, in WAL mode,
// one table (key, type, value), every write committed in its own transaction before the call
// returns. With Synchronous::Full (the default) a committed write also survives power loss;
// with Normal it survives a crash or kill of the process but the last writes may be lost when
// the machine itself goes down. A write that fails (the file refuses it, another program holds
// it longer than the busy timeout) returns false and marks the store as not keeping progress
// (keepsProgress), but is not dropped: it waits in memory, where reads find it, and in
// "preferences.db.pending" beside the store, so that a process closed or killed meanwhile loses
// none of it. What waits goes to the store before every later write, at save(), at the close and
// at the next open, in the order the writes were made, as soon as the store takes it (traced
// "prefs_pending_landed"; what the close leaves waiting, "prefs_pending_kept"). While writes
// wait, a try waits for the store only briefly. Reads come from memory: the file is read once, at
// the open, and every write is kept in memory as well as written through, so a read never waits
// for the file nor finds it busy.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  static constexpr const char* kFileName = "preferences.db";
  enum class Synchronous { Full, Normal };

  struct Opened {
    std::unique_ptr<SqlitePreferenceStore> store;  // null when the folder cannot hold a store
    // One line when the old file could not be read and was moved aside, saying where it went.
    std::optional<std::string> notice;
    std::string error;  // why there is no store, naming the folder
  };

  // Opens (or creates) the store in `folder`, creating the folder. A file that cannot be opened
  // or is not a sound preference database is moved aside, with its journal files, to
  // "preferences.db.corrupt-<UTC YYYYMMDD-HHMMSS>", and the store starts empty.
  static Opened open(const std::filesystem::path& folder, Synchronous synchronous = Synchronous::Full);

  // Copies every record of the store in `folder` into `into` without writing anything there (the
  // file is read as it stands, journal and all, so a read-only folder is read too). An empty
  // string when it was read, else why not; a folder without a store reads as empty.
  static std::string readInto(const std::filesystem::path& folder, PreferenceStore& into);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  const std::filesystem::path& path() const;

  bool hasKey(std::string_view key) const override;
  std::optional<std::int32_t> findInt(std::string_view key) const override;
  std::optional<float> findFloat(std::string_view key) const override;
  std::optional<std::string> findString(std::string_view key) const override;
  bool readString(std::string_view key, std::string& into) const override;
  bool setInt(std::string_view key, std::int32_t value) override;
  bool setFloat(std::string_view key, float value) override;
  bool setString(std::string_view key, std::string_view value) override;
  bool deleteKey(std::string_view key) override;
  bool deleteAll() override;
  // Every write is already durable; this folds the write-ahead log into the database file.
  bool save() override;

 private:
  struct Impl;
  explicit SqlitePreferenceStore(std::unique_ptr<Impl> impl);
  struct PendingWrite;
  bool write(PendingWrite w);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
