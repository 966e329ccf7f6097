// The application opens the preference store in its data folder, recovers an unreadable one,
// and keeps stored progress across runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

}  // namespace
