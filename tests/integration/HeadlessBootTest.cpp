/*
 * Boots the whole application headless through the fixture's run() and judges it by the exit
 * status, the text left in out and err, and the files written. Each test first sets options or
 * edits a copy of the content, since both must be in place before run() is called. Faulty content
 * must end with status 1, while an unusable data folder still ends with 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/BootFixture.h"

namespace {

namespace fs = std::filesystem;

using HeadlessBootTest = QuorvexTest::BootFixture;

TEST_F(HeadlessBootTest, BootsServicesAndSceneAndRunsTheFrames) {
  ASSERT_EQ(run(), 0) << err.str();
  EXPECT_NE(out.str().find("services: QXManager ready"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("registry complete"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("ran 30 frames"), std::string::npos) << out.str();
  EXPECT_TRUE(fs::is_directory(options.dataDir));
  // A good boot writes nothing to the error stream, so even a harmless warning added there fails
  // this test.
  EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(HeadlessBootTest, SameSeedGivesTheSameTrace) {
  options.traceFile = root / "a.trace";
  ASSERT_EQ(run(), 0) << err.str();
  // A second file name keeps the first run's trace on disk for the comparison.
  options.traceFile = root / "b.trace";
  fs::remove_all(options.dataDir);  // a fresh install again: stored counters would differ
  ASSERT_EQ(run(), 0) << err.str();
  const std::string a = read(root / "a.trace");
  // Two empty traces would compare equal, so the first must be shown to hold something.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, read(root / "b.trace"));
  EXPECT_NE(a.find(R"("ev":"app_start")"), std::string::npos);
  EXPECT_NE(a.find(R"("ev":"spawn","name":"QXManager")"), std::string::npos);
  EXPECT_NE(a.find(R"("ev":"app_quit","status":0)"), std::string::npos);
}

TEST_F(HeadlessBootTest, BrokenContentRefusesToStartWithOneLinePerFault) {
  const fs::path content = copyContent();
  write(content / "Scenes/Game.json",
        R"({"name":"Game","root":{"children":[{"name":"A","components":[{"type":"NoSuchType"}]},)"
        R"({"name":"B","layer":"NoSuchLayer"}]}})");
  EXPECT_EQ(run(), 1);
  // Kept in one string because str() returns a new copy on each call, and begin() and end() must
  // belong to the same one.
  const std::string e = err.str();
  EXPECT_NE(e.find("Game.json"), std::string::npos) << e;
  EXPECT_NE(e.find("NoSuchType"), std::string::npos) << e;
  EXPECT_NE(e.find("NoSuchLayer"), std::string::npos) << e;
  // One line for the unknown type and one for the unknown layer: the first fault must not stop the
  // check, nor cause follow-on messages.
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 2) << e;
}

// The game plays on from memory and says so (see UnwritableFolderTest for what it then shows).
TEST_F(HeadlessBootTest, DataFolderThatCannotBeCreatedIsSaidInOneLineAndPlayedOn) {
  // A regular file where a parent folder is needed makes creating "sub" fail whatever the user's
  // permissions.
  std::ofstream(root / "file") << "x";
  options.dataDir = root / "file" / "sub";
  EXPECT_EQ(run(), 0) << err.str();
  EXPECT_NE(err.str().find("cannot create the preference folder"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find((root / "file" / "sub").string()), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("progress will not be kept"), std::string::npos) << err.str();
  const std::string said = err.str();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace

namespace {

using CatalogueBootTest = QuorvexTest::BootFixture;

TEST_F(CatalogueBootTest, AMapListWithADuplicateNameRefusesToStart) {
  const std::filesystem::path content = copyContent();
  // The entries name different map files, so the repeated name is the only clash.
  write(content / "Maps/Maps.json", R"({"references": [{"name": "Map1", "reference": "Maps/Map1.json"},)"
                                    R"({"name": "Map1", "reference": "Maps/Map2.json"}]})");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err.str().find("Maps.json"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("Map1"), std::string::npos) << err.str();
}

}  // namespace
