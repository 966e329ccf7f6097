/*
 * Runs the SQLite preference store against real files in a temporary folder, covering persistence,
 * writes refused by a locked file, reads served from memory and recovery from files it cannot use.
 * The cases reach the file from two sides: through the store, and behind its back with raw bytes
 * or a second SQLite connection. What happened is then checked on the live store, on a store
 * reopened on the same folder, in the files left there and in the trace, which the fixture keeps
 * in memory. Where a case is about what reached the disk, the first store is closed or the file
 * read independently, since a live store answers from memory.
 */
#include "engine/storage/SqlitePreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "StorageTestFolder.h"
#include "engine/core/Trace.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePreferenceStore;

// Binary mode keeps the bytes as they are, which the comparisons of whole files need. A path that
// cannot be read as a file gives an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next line can open the file.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on each
// run; one byte is taken from the low end of each number drawn.
std::string randomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xff);
  return bytes;
}

// A real store file in `folder` holding `count` values, closed.
void writeRealStore(const fs::path& folder, int count) {
  SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(folder);
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_NE(opened.store, nullptr) << opened.error;
  // With a count of 400 the values alone take 400 × 40 = 16,000 bytes, so the file spans several
  // 4096-byte pages. The cases that halve the file or damage its later pages depend on that.
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(
        opened.store->setString("key" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26))));
}

// Runs SQL on a database file directly, to build files the store did not write.
void execSql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // SQLite creates the file when it does not exist, which the cases that build a foreign database
  // from nothing rely on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The message is copied before SQLite's own buffer is freed, and the assertion waits until the
  // connection is closed, so a failing statement leaves neither behind.
  const std::string error = message != nullptr ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Trace::openMemory(); }
  void TearDown() override { engine::Trace::close(); }

  fs::path file() const { return folder.path() / SqlitePreferenceStore::kFileName; }
  // Appended as text because joining paths with / would put a separator before the suffix.
  fs::path withPending() const { return fs::path(file().string() + ".pending"); }

  // Uses EXPECT because ASSERT needs a function returning void. After a failure the test therefore
  // goes on and receives the null store.
  SqlitePreferenceStore::Opened open() {
    SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(folder.path());
    EXPECT_NE(opened.store, nullptr) << opened.error;
    return opened;
  }

  // The databases moved aside (not their journal files), oldest name first.
  std::vector<fs::path> asideFiles() const {
    // The match has to cover the whole name, so the same name with -wal or -shm after it is left
    // out. The optional last number is what tells apart files moved within the same second.
    static const std::regex kAside(R"(preferences\.db\.corrupt-20\d{6}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
      if (std::regex_match(entry.path().filename().string(), kAside)) found.push_back(entry.path());
    }
    // Directory order is unspecified. The timestamp digits have a fixed width, so sorting by name
    // also sorts by time.
    std::sort(found.begin(), found.end());
    return found;
  }

  // Looks for the fragment as plain text within a single line, so a fragment naming several fields
  // needs them adjacent and in the order they are traced.
  static bool traced(const std::string& fragment) {
    for (const std::string& line : engine::Trace::lines()) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  StorageTestFolder folder;
};

TEST_F(SqlitePreferenceStoreTest, ReopeningKeepsEveryValueInOneFileInWalMode) {
  {
    // The inner scope closes this store, so the values checked below must have come from the file.
    SqlitePreferenceStore::Opened opened = open();
    EXPECT_FALSE(opened.notice);
    opened.store->setInt("LEVEL1", 12);
    opened.store->setFloat("CHARACTERUNLOCK1", 0.75f);
    opened.store->setString("CHARACTER1", "skin4");
    opened.store->setInt("gone", 1);
    opened.store->deleteKey("gone");
  }
  SqlitePreferenceStore::Opened reopened = open();
  EXPECT_FALSE(reopened.notice);
  EXPECT_EQ(reopened.store->path(), file());
  EXPECT_EQ(reopened.store->findInt("LEVEL1"), 12);
  EXPECT_EQ(reopened.store->findFloat("CHARACTERUNLOCK1"), 0.75f);
  EXPECT_EQ(reopened.store->findString("CHARACTER1"), "skin4");
  EXPECT_FALSE(reopened.store->hasKey("gone"));
  EXPECT_TRUE(traced(R"("ev":"prefs_open","path":")" + file().string() + R"(","journal":"wal")"));
}

// Another program holds the file's write lock past the busy timeout: the write fails, is traced,
// and the store says from then on that it does not keep progress; what it holds reads on.
// Another program holding the file: the writes it keeps out wait in memory, read back as written,
// and land in order once the file is free again, with the first write after.
TEST_F(SqlitePreferenceStoreTest, WritesTheFileRefusesWaitInMemoryAndLandInOrderLater) {
  SqlitePreferenceStore::Opened opened = open();
  SqlitePreferenceStore& store = *opened.store;
  ASSERT_TRUE(store.setInt("COINS1", 40));
  ASSERT_TRUE(store.setString("NAME", "kept"));
  EXPECT_TRUE(store.keepsProgress());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without changing anything, and holds it until
  // the rollback. The store's writes meanwhile find the database busy.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // False means the write did not reach the file, not that it was dropped: the value is held and
  // read back below.
  EXPECT_FALSE(store.setInt("COINS1", 90));
  EXPECT_FALSE(store.setInt("LEVEL1", 2));
  // A delete waits like a set does, and hides the key from reads although the file still holds it.
  EXPECT_FALSE(store.deleteKey("NAME"));
  EXPECT_FALSE(store.keepsProgress());
  EXPECT_NE(store.notKeptReason().find("locked"), std::string::npos) << store.notKeptReason();
  EXPECT_TRUE(traced(R"("ev":"prefs_write_failed","key":"COINS1")"));
  EXPECT_TRUE(traced(R"("ev":"prefs_not_kept")"));
  EXPECT_EQ(store.findInt("COINS1"), 90) << "read back from memory";
  EXPECT_EQ(store.findInt("LEVEL1"), 2);
  EXPECT_FALSE(store.hasKey("NAME"));
  EXPECT_EQ(store.findFloat("COINS1"), std::nullopt) << "another type reads as absent, as on file";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // This write first lands the three that waited, two sets and a delete, then its own, which is
  // why the trace counts 3. Order matters: COINS1 goes from 40 to 90 to 95, and landing the
  // waiting 90 last would lose the newer value.
  EXPECT_TRUE(store.setInt("COINS1", 95)) << "the file takes writes again";
  EXPECT_TRUE(traced(R"("ev":"prefs_pending_landed","writes":3)"));
  opened.store.reset();
  SqlitePreferenceStore::Opened reopened = open();
  EXPECT_EQ(reopened.store->findInt("COINS1"), 95);
  EXPECT_EQ(reopened.store->findInt("LEVEL1"), 2);
  EXPECT_FALSE(reopened.store->hasKey("NAME"));
}

// What still waits when the store closes gets one more try, with the full wait.
TEST_F(SqlitePreferenceStoreTest, TheCloseLandsWhatWaitsOnceTheFileIsFree) {
  SqlitePreferenceStore::Opened opened = open();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(opened.store->setInt("LEVEL1", 3));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // No write follows the rollback, so the waiting value gets its try from the close rather than
  // from a later write as in the case before.
  opened.store.reset();
  EXPECT_EQ(open().store->findInt("LEVEL1"), 3);
}

// Held past the close (or a kill: the waiting writes are on disk from the moment they wait), the
// writes land at the next open, every kind of value exactly.
TEST_F(SqlitePreferenceStoreTest, WhatWaitsWhenTheStoreClosesLandsAtTheNextOpen) {
  // Seven bytes: a, newline, space, b, NUL, c and the literal's closing NUL. Saving the waiting
  // writes in a form that splits on lines or stops at a NUL would not bring this text back.
  const std::string odd("a\n b\0c", 7);
  {
    SqlitePreferenceStore::Opened opened = open();
    ASSERT_TRUE(opened.store->setString("GONE", "x"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(opened.store->setInt("LEVEL1", -7));
    EXPECT_TRUE(fs::exists(withPending())) << "on disk as soon as it waits";
    EXPECT_FALSE(opened.store->setFloat("VOLUME", -0.0f));
    // The awkward text serves once as key and once as value, each time paired with an empty
    // string, so both sides of a record are tried with both extremes.
    EXPECT_FALSE(opened.store->setString(odd, ""));
    EXPECT_FALSE(opened.store->setString("", odd));
    EXPECT_FALSE(opened.store->deleteKey("GONE"));
    opened.store.reset();  // the other program still holds the file
    // The five are the int, the float, the two strings and the delete; a delete has to be kept as
    // well, or GONE would come back at the next open.
    EXPECT_TRUE(traced(R"("ev":"prefs_pending_kept","writes":5)"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  SqlitePreferenceStore::Opened reopened = open();
  SqlitePreferenceStore& store = *reopened.store;
  EXPECT_EQ(store.findInt("LEVEL1"), -7);
  ASSERT_TRUE(store.findFloat("VOLUME").has_value());
  // -0.0f equals 0.0f, so only the sign bit shows that the float came back exactly.
  EXPECT_TRUE(std::signbit(*store.findFloat("VOLUME")));
  EXPECT_EQ(store.findString(odd), "");
  EXPECT_EQ(store.findString(""), odd);
  EXPECT_FALSE(store.hasKey("GONE"));
  // Once landed, the waiting writes must leave the disk, or a later open could apply them again
  // over newer values.
  EXPECT_FALSE(fs::exists(withPending()));
}

// The file is read once, at the open, and reads come from memory: what another program changes in
// the file meanwhile is not read (the store is the file's only writer while it is open); the next
// open reads the file as it is.
TEST_F(SqlitePreferenceStoreTest, ReadsComeFromMemoryNotFromTheFile) {
  SqlitePreferenceStore::Opened opened = open();
  SqlitePreferenceStore& store = *opened.store;
  ASSERT_TRUE(store.setInt("COINS1", 40));
  ASSERT_TRUE(store.setString("PSEUDO1", "Ninja"));

  // Goes through a connection of its own while the store is open, so the file and the store's
  // memory now disagree on both keys.
  execSql(
      file(),
      "UPDATE preferences SET value = 1 WHERE key = 'COINS1'; DELETE FROM preferences WHERE key = 'PSEUDO1'");
  EXPECT_EQ(store.findInt("COINS1"), 40);
  EXPECT_EQ(store.findString("PSEUDO1"), "Ninja");
  EXPECT_TRUE(store.hasKey("PSEUDO1"));

  ASSERT_TRUE(store.setInt("COINS1", 55));
  EXPECT_EQ(store.findInt("COINS1"), 55);

  // COINS1 is 55 below because the store wrote it after the outside change to 1. PSEUDO1 is gone
  // because a write sends its own key and does not put the rest of the memory back into the file.
  opened.store.reset();
  SqlitePreferenceStore::Opened reopened = open();
  EXPECT_EQ(reopened.store->findInt("COINS1"), 55);
  EXPECT_FALSE(reopened.store->hasKey("PSEUDO1")) << "the next open reads the file as it is";
}

// What a read finds in memory is what the file holds: after every kind of write, each read of the
// live store matches the same read of a store opened on the file afresh.
TEST_F(SqlitePreferenceStoreTest, ReadsFromMemoryMatchTheFileAfterEveryKindOfWrite) {
  SqlitePreferenceStore::Opened opened = open();
  SqlitePreferenceStore& store = *opened.store;
  const std::string withNul("a\0b", 3);
  // The steps build on each other and must keep this order: k goes from int to float to string, is
  // deleted, and is written again after everything was cleared.
  const std::pair<const char*, std::function<bool()>> writes[] = {
      {"an int", [&] { return store.setInt("k", -7); }},
      {"a float over it", [&] { return store.setFloat("k", -0.0f); }},
      {"a NaN", [&] { return store.setFloat("n", std::nanf("")); }},
      {"a string with a NUL", [&] { return store.setString("k", withNul); }},
      {"the empty key", [&] { return store.setString("", "empty"); }},
      {"a delete", [&] { return store.deleteKey("k"); }},
      {"a delete of every key", [&] { return store.deleteAll(); }},
      {"a write after it", [&] { return store.setInt("k", std::numeric_limits<std::int32_t>::max()); }},
  };
  // Plain equality would be wrong twice here: it calls two NaNs different and the two zeros the
  // same.
  const auto sameFloat = [](std::optional<float> a, std::optional<float> b) {
    // Two absent values match; one absent and one present do not.
    if (!a || !b) return a.has_value() == b.has_value();
    return std::isnan(*a) ? std::isnan(*b) : *a == *b && std::signbit(*a) == std::signbit(*b);
  };
  for (const auto& [name, write] : writes) {
    ASSERT_TRUE(write()) << name;
    // Opened while the live store stays open, so it sees what each write committed without help
    // from a close. It is destroyed at the end of the pass, before the next write.
    SqlitePreferenceStore::Opened fresh = open();
    // The key "n" holds the NaN until everything is deleted, and "absent" is never written, so
    // reads that find nothing are compared too.
    for (const std::string key : {"k", "n", "", "absent"}) {
      SCOPED_TRACE(std::string(name) + ", key '" + key + "'");
      EXPECT_EQ(store.hasKey(key), fresh.store->hasKey(key));
      EXPECT_EQ(store.findInt(key), fresh.store->findInt(key));
      EXPECT_TRUE(sameFloat(store.findFloat(key), fresh.store->findFloat(key)));
      EXPECT_EQ(store.findString(key), fresh.store->findString(key));
    }
  }
}

// A record another program wrote with a value of no type the store knows holds its key, and
// reads as absent whatever type is asked for.
TEST_F(SqlitePreferenceStoreTest, ARecordOfNoKnownTypeHoldsItsKeyOnly) {
  // Opening and closing a store creates the file with its table, which the insert below needs.
  open().store.reset();
  execSql(file(),
          "INSERT INTO preferences VALUES ('big', 'int', 4294967296), ('text', 'int', '5'), "
          "('blob', 'string', x'41'), ('odd', 'bool', 1), ('nan', 'float', NULL), ('ok', 'string', 'x')");
  SqlitePreferenceStore::Opened opened = open();
  // Each of these fails differently: 4294967296 is 2^32 and does not fit 32 bits, 'text' has a
  // string under the type int, 'blob' has bytes under string, and 'odd' names a type the store
  // does not have.
  for (const char* key : {"big", "text", "blob", "odd"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(opened.store->hasKey(key));
    EXPECT_FALSE(opened.store->findInt(key));
    EXPECT_FALSE(opened.store->findFloat(key));
    EXPECT_FALSE(opened.store->findString(key));
  }
  // SQLite has no NaN and stores NULL in its place, so a NULL under the type float is a known
  // value, not a damaged record.
  ASSERT_TRUE(opened.store->findFloat("nan").has_value());
  EXPECT_TRUE(std::isnan(*opened.store->findFloat("nan")));
  EXPECT_EQ(opened.store->findString("ok"), "x");
}

TEST_F(SqlitePreferenceStoreTest, KeysThatLookLikeSqlAreJustKeys) {
  SqlitePreferenceStore::Opened opened = open();
  opened.store->setInt("kept", 5);
  // The quotes would end a string literal if keys were pasted into the SQL, and % and _ are
  // wildcards to LIKE; bound as values and compared exactly, they are ordinary text.
  const std::string keys[] = {"x'); DROP TABLE preferences; --", "'", "\"", "a' OR '1'='1", "%", "_"};
  for (const std::string& key : keys) {
    ASSERT_TRUE(opened.store->setString(key, key));
    EXPECT_EQ(opened.store->findString(key), key);
  }
  EXPECT_FALSE(opened.store->hasKey("a"));
  // As a pattern, % would match every key. That "_" and "kept" outlive this delete shows that the
  // comparison is exact.
  EXPECT_TRUE(opened.store->deleteKey("%"));
  EXPECT_TRUE(opened.store->hasKey("_"));
  opened.store.reset();

  SqlitePreferenceStore::Opened reopened = open();
  EXPECT_FALSE(reopened.notice);
  EXPECT_EQ(reopened.store->findInt("kept"), 5);
  EXPECT_EQ(reopened.store->findString(keys[0]), keys[0]);
  EXPECT_FALSE(reopened.store->hasKey("%"));
}

TEST_F(SqlitePreferenceStoreTest, SaveFoldsTheLogIntoTheDatabaseFile) {
  SqlitePreferenceStore::Opened opened = open();
  opened.store->setInt("COINS1", 30);
  EXPECT_TRUE(opened.store->save());
  // A copy of the database file alone, without its log, already holds the value.
  StorageTestFolder copy("-copy");
  // Copied while the store is still open, so it is the save and not the close that has to have
  // moved the value out of the log.
  fs::copy_file(file(), copy.path() / SqlitePreferenceStore::kFileName);
  EXPECT_EQ(SqlitePreferenceStore::open(copy.path()).store->findInt("COINS1"), 30);
}

TEST_F(SqlitePreferenceStoreTest, AnEmptyFileIsAnEmptyStoreNotACorruptOne) {
  // SQLite takes a file of zero bytes for a new database, so there is nothing to move aside and
  // nothing to report.
  writeBytes(file(), "");
  SqlitePreferenceStore::Opened opened = open();
  EXPECT_FALSE(opened.notice);
  EXPECT_TRUE(asideFiles().empty());
  EXPECT_TRUE(opened.store->setInt("a", 1));
}

// One way a file can be unusable. The maker runs before the store is opened and has to leave
// something at the path, and the reason is looked for as a substring of the notice.
struct Unreadable {
  const char* name;
  std::function<void(const fs::path&)> make;  // writes the file at the given path
  const char* reason;                         // part of the notice
};

// Takes the helpers from the plain fixture and adds the parameter through the interface class,
// because that fixture derives from Test and not from TestWithParam.
class SqliteRecoveryTest : public SqlitePreferenceStoreTest,
                           public ::testing::WithParamInterface<Unreadable> {};

TEST_P(SqliteRecoveryTest, MovesTheFileAsideWithATimestampAndStartsEmpty) {
  GetParam().make(file());
  // Read before the open, which moves the file away and puts a new database at the same path.
  const std::string original = readBytes(file());

  SqlitePreferenceStore::Opened opened = open();
  ASSERT_NE(opened.store, nullptr);
  const std::vector<fs::path> aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  // Compared inside EXPECT_TRUE, so a mismatch prints the short message instead of thousands of
  // raw bytes.
  EXPECT_TRUE(readBytes(aside[0]) == original) << "the file aside differs from the original";

  ASSERT_TRUE(opened.notice);
  const std::string& notice = *opened.notice;
  EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
  EXPECT_NE(notice.find(file().string()), std::string::npos) << notice;
  EXPECT_NE(notice.find("moved to " + aside[0].string()), std::string::npos) << notice;
  EXPECT_NE(notice.find(GetParam().reason), std::string::npos) << notice;
  EXPECT_TRUE(traced(R"("ev":"prefs_recovered")"));
  EXPECT_TRUE(traced(aside[0].string()));

  // The cases made from a real store did hold key0: nothing is carried over from the unusable
  // file, even where part of it is intact.
  EXPECT_FALSE(opened.store->hasKey("key0"));
  ASSERT_TRUE(opened.store->setInt("COINS1", 3));
  opened.store.reset();
  SqlitePreferenceStore::Opened reopened = open();
  // The notice belongs to the open that did the recovery; the next one finds an ordinary store and
  // reports nothing.
  EXPECT_FALSE(reopened.notice);
  EXPECT_EQ(reopened.store->findInt("COINS1"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteRecoveryTest,
    ::testing::Values(
        Unreadable{"RandomBytes", [](const fs::path& f) { writeBytes(f, randomBytes(8192, 7)); },
                   "not a database"},
        Unreadable{"TextFile", [](const fs::path& f) { writeBytes(f, "COINS1=5\n"); }, "not a database"},
        Unreadable{"TruncatedRealDatabase",
                   [](const fs::path& f) {
                     writeRealStore(f.parent_path(), 400);
                     // The first half keeps a valid header, but pages the database counts on are
                     // gone.
                     fs::resize_file(f, fs::file_size(f) / 2);
                   },
                   "malformed"},
        Unreadable{"HeaderOfARealDatabaseOnly",
                   [](const fs::path& f) {
                     writeRealStore(f.parent_path(), 400);
                     // An SQLite header is exactly 100 bytes, so the file identifies itself as a
                     // database but does not hold even its first page whole.
                     fs::resize_file(f, 100);
                   },
                   "could not be read"},
        Unreadable{"DamagedPageHeaders",
                   [](const fs::path& f) {
                     writeRealStore(f.parent_path(), 400);
                     std::string bytes = readBytes(f);
                     const std::string noise = randomBytes(bytes.size(), 11);
                     // Starts at the second page, leaving the file header and the schema's first
                     // page readable, and overwrites the first 16 bytes of each later page. In a
                     // file of 12,288 bytes that hits offsets 4096 and 8192. The damage is then
                     // left for the integrity check to find.
                     for (std::size_t page = 4096; page < bytes.size(); page += 4096)
                       bytes.replace(page, 16, noise, page, 16);
                     writeBytes(f, bytes);
                   },
                   "integrity check failed"},
        Unreadable{"ForeignDatabase",
                   [](const fs::path& f) { execSql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
                   "no table preferences"},
        Unreadable{"WrongColumns",
                   [](const fs::path& f) { execSql(f, "CREATE TABLE preferences (name TEXT, value)"); },
                   "other columns"},
        Unreadable{"DirectoryInItsPlace", [](const fs::path& f) { fs::create_directory(f); },
                   "could not be read"}),
    [](const ::testing::TestParamInfo<Unreadable>& param) { return std::string(param.param.name); });

TEST_F(SqlitePreferenceStoreTest, JournalFilesGoAsideWithTheirDatabase) {
  writeBytes(file(), randomBytes(4096, 3));
  // A log left in place would sit beside the new database under the name SQLite expects for its
  // own log, and the old database would be parted from it.
  writeBytes(folder.path() / "preferences.db-wal", "old log");
  writeBytes(folder.path() / "preferences.db-shm", "old index");
  SqlitePreferenceStore::Opened opened = open();
  ASSERT_TRUE(opened.notice);
  const std::vector<fs::path> aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readBytes(aside[0].string() + "-wal"), "old log");
  // Holds whether the new store has a log of its own or none, since a missing file reads as empty.
  EXPECT_NE(readBytes(folder.path() / "preferences.db-wal"), "old log");
  // The shared-memory index is rebuilt from the log, so only its presence matters.
  EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
}

TEST_F(SqlitePreferenceStoreTest, ASecondRecoveryInTheSameSecondKeepsTheFirstAsideFile) {
  writeBytes(file(), randomBytes(4096, 1));
  // The returned store is a temporary and closes at the end of the statement, so the next line
  // overwrites a database that is no longer open.
  open();
  writeBytes(file(), randomBytes(4096, 2));
  open();
  const std::vector<fs::path> aside = asideFiles();
  ASSERT_EQ(aside.size(), 2u);
  // The two seeds give different bytes, so differing contents show that the second move did not
  // overwrite the first file.
  EXPECT_FALSE(readBytes(aside[0]) == readBytes(aside[1]));
}

TEST_F(SqlitePreferenceStoreTest, AFolderThatCannotBeCreatedIsAnErrorNamingIt) {
  writeBytes(folder.path() / "file", "x");
  // A regular file stands where a parent folder is needed, so creating this folder must fail.
  const fs::path bad = folder.path() / "file" / "data";
  // Calls the store directly because the fixture's own open expects a store to come back.
  SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(bad);
  EXPECT_EQ(opened.store, nullptr);
  EXPECT_FALSE(opened.notice);
  EXPECT_NE(opened.error.find(bad.string()), std::string::npos) << opened.error;
}

}  // namespace
