// The application opens the preference store in its data folder, recovers an unreadable one,
// keeps stored progress across runs, and plays on where the folder cannot be written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/storage/SqlitePreferenceStore.h"
#include "tests/support/BootFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePreferenceStore;

class PreferenceBootTest : public QuorvexTest::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    // The folder must exist before the run, because the tests put a store file in it first.
    fs::create_directories(options.dataDir);
    options.frames = 10;
  }

  // Finds the stores that were moved aside, without the "-wal" and "-shm" files SQLite keeps
  // beside a database, so one recovered store counts once.
  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(options.dataDir)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos)
        found.push_back(entry.path());
    }
    return found;
  }
};

TEST_F(PreferenceBootTest, AnUnreadableStoreIsMovedAsideSaidOnceAndTheGameStartsEmpty) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the application opens it.
  std::ofstream(options.dataDir / SqlitePreferenceStore::kFileName, std::ios::binary)
      << "this is not a database, whatever it once was";
  options.traceFile = root / "first.trace";
  ASSERT_EQ(run(), 0) << err.str();
  const std::string notice = err.str();
  // One newline means one line of notice: the recovery is reported, and nothing else is written to
  // the error output.
  EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << notice;
  ASSERT_EQ(asideFiles().size(), 1u);
  EXPECT_NE(notice.find("quorvex: "), std::string::npos) << notice;
  EXPECT_NE(notice.find("moved to " + asideFiles()[0].string()), std::string::npos) << notice;
  EXPECT_NE(out.str().find("registry complete"), std::string::npos) << out.str();

  std::stringstream trace;
  trace << std::ifstream(root / "first.trace").rdbuf();
  const std::string lines = trace.str();
  EXPECT_NE(lines.find(R"("ev":"prefs_recovered")"), std::string::npos);
  EXPECT_NE(lines.find(R"("ev":"prefs_open")"), std::string::npos);

  // The second run finds the store the first one created, so it must stay silent and leave the
  // number of files moved aside at one.
  ASSERT_EQ(run(), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(asideFiles().size(), 1u);
}

// Writes progress directly, runs the application once over it, then opens the store again to see
// that the values are still there.
TEST_F(PreferenceBootTest, StoredProgressOutlivesARunAndTheStoreIsReleasedAfterIt) {
  {
    // The inner block closes this store before the application opens the same file.
    SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(options.dataDir);
    ASSERT_NE(opened.store, nullptr) << opened.error;
    opened.store->setInt("LEVEL1", 4);
    opened.store->setInt("COINS1", 250);
  }
  ASSERT_EQ(run(), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  // After the run no store may be left as the current one, since the application's own store is
  // gone by then.
  EXPECT_EQ(engine::PreferenceStore::current(), nullptr);
  SqlitePreferenceStore::Opened reopened = SqlitePreferenceStore::open(options.dataDir);
  ASSERT_NE(reopened.store, nullptr) << reopened.error;
  // A notice here would mean that the run had left a store needing recovery.
  EXPECT_FALSE(reopened.notice);
  EXPECT_EQ(reopened.store->findInt("LEVEL1"), 4);
  EXPECT_EQ(reopened.store->findInt("COINS1"), 250);
}

// Another program holding the store for a whole run: the level won still counts in the run (the
// writes wait), the player is told once on screen, and the next start keeps it.
TEST_F(PreferenceBootTest, AStoreHeldByAnotherProgramStillCountsTheLevelWon) {
  ASSERT_EQ(run(), 0) << err.str();  // makes the store
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((options.dataDir / SqlitePreferenceStore::kFileName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  options.autoplay = true;
  options.frames = 1100;  // the autoplayer wins Map1 at frame 872 and goes on to Map2
  options.traceFile = root / "held.trace";
  out.str("");
  const int status = run();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_NE(out.str().find("level 2,"), std::string::npos) << out.str();
  const std::string trace = read(options.traceFile);
  EXPECT_NE(trace.find(R"("ev":"save_notice")"), std::string::npos);
  EXPECT_NE(trace.find(R"("ev":"prefs_pending_kept")"), std::string::npos);

  // The next start, the store free again, lands what the held run won.
  SqlitePreferenceStore::Opened reopened = SqlitePreferenceStore::open(options.dataDir);
  ASSERT_NE(reopened.store, nullptr) << reopened.error;
  EXPECT_EQ(reopened.store->findInt("LEVEL1"), 2);
  EXPECT_FALSE(fs::exists(options.dataDir / "preferences.db.pending"));
}

// Values the game never writes, stored by another program or an old version: the game reads them
// as what they can mean (a level from 1, coins from 0, no upgrade level it cannot count past) and
// plays its home screen and a level on them, the sanitised build finding no overflow.
TEST_F(PreferenceBootTest, OddStoredValuesReadAsWhatTheGameCanMean) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t level, coins, skill;
    const char* shown;
  };
  const Case cases[] = {
      {-6, -250, -3, "level 1, 0 coins"},
      {kMin, kMin, kMin, "level 1, 0 coins"},
      {kMax, kMax, kMax, "level 1000000, 1000000000 coins"},
      {0, 0, kMax, "level 1, 0 coins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    fs::remove_all(options.dataDir);
    {
      SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(options.dataDir);
      ASSERT_NE(opened.store, nullptr) << opened.error;
      opened.store->setInt("LEVEL1", c.level);
      opened.store->setInt("COINS1", c.coins);
      opened.store->setInt("FireBall1", c.skill);
      opened.store->setInt("Laser1", c.skill);
    }
    options.frames = 300;
    options.autoplay = true;
    out.str("");
    ASSERT_EQ(run(), 0) << err.str();
    EXPECT_NE(out.str().find(c.shown), std::string::npos) << out.str();
  }
}

// A folder the game cannot write in: it starts anyway, on what it can read there, says once on
// its error output and once on screen that progress will not be kept, and writes nothing there.
class UnwritableFolderTest : public QuorvexTest::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    options.frames = 90;
    options.traceFile = root / "run.trace";
  }
  void TearDown() override {
    if (mounted_) umount2(mount_.c_str(), MNT_DETACH);
    BootFixture::TearDown();
  }

  // A read-only file system at `mount_` holding a store at level 5 with 40 coins; false when this
  // machine does not let the test mount one.
  bool readOnlyFolderWithProgress() {
    mount_ = root / "mount";
    fs::create_directories(mount_);
    if (mount("tmpfs", mount_.c_str(), "tmpfs", 0, nullptr) != 0) return false;
    mounted_ = true;
    options.dataDir = mount_ / "data";
    {
      SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(options.dataDir);
      if (opened.store == nullptr) return false;
      opened.store->setInt("LEVEL1", 5);
      opened.store->setInt("COINS1", 40);
    }
    return mount("tmpfs", mount_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  void expectPlayedOnAndSaidSo(const std::string& state) {
    ASSERT_EQ(run(), 0) << err.str();
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("progress will not be kept"), std::string::npos) << said;
    EXPECT_NE(out.str().find(state), std::string::npos) << out.str();
    EXPECT_NE(read(options.traceFile).find(R"("ev":"save_notice")"), std::string::npos) << "on screen";
  }

  fs::path mount_;
  bool mounted_ = false;
};

TEST_F(UnwritableFolderTest, AFolderThatCannotBeMadeStartsAfresh) {
  options.dataDir = "/proc/quorvex-" + std::to_string(getpid()) + "/data";
  expectPlayedOnAndSaidSo("level 1, 0 coins");
}

TEST_F(UnwritableFolderTest, AReadOnlyFolderPlaysOnFromWhatItHolds) {
  if (!readOnlyFolderWithProgress()) GTEST_SKIP() << "this machine lets no test mount a file system";
  const std::string before = read(options.dataDir / SqlitePreferenceStore::kFileName);
  expectPlayedOnAndSaidSo("level 5, 40 coins");
  EXPECT_EQ(read(options.dataDir / SqlitePreferenceStore::kFileName), before);
}

}  // namespace
