// A map that cannot be loaded while the game runs: one line on standard error naming the file and
// where in it the fault is, a notice over the home screen instead of an empty world, a way to try
// again, and the player's progress untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/ContentRoot.h"
#include "engine/storage/SqlitePreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/ui/MenuLoading.h"
#include "game/ui/MenuMapNotice.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/BootFixture.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePreferenceStore;
using nlohmann::json;

// The level picks the file that gets broken, Maps/Map4.json, and the JSON paths in kFaults are
// written for the layout of that map. Changing it means rewriting those paths and the expected
// messages with them.
constexpr int kLevel = 4;
// Stored before the run and expected again after it, both in the printed summary and in the
// reopened store.
constexpr int kCoins = 250;

// Breaks the file of map 4 in a copy of the content.
struct Fault {
  // Becomes the suffix of the test's name, so it has to be unique in the table and made of
  // characters GoogleTest accepts there.
  const char* name;
  std::function<void(const fs::path& mapFile)> apply;
  // What the line says after "quorvex: <the map's file>".
  const char* where;
};

// GoogleTest finds this overload by argument lookup when it prints the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

// Parses the file, lets `change` alter the document in memory and writes the result back over it,
// so the file stays well-formed JSON and just the edited value is wrong. The non-const operator[]
// creates what it does not find: a path that no longer fits the map would add entries instead of
// failing here.
void Edit(const fs::path& file, const std::function<void(json&)>& change) {
  // The temporary stream is closed at the end of this statement, before the same file is truncated
  // for writing.
  json map = json::parse(std::ifstream(file));
  change(map);
  std::ofstream(file, std::ios::trunc) << map.dump(1);
}

const Fault kFaults[] = {
    {"SyntaxError",
     [](const fs::path& file) {
       // The stray comma is on the third line, after two spaces, the quoted key, the colon, a
       // space and the brace: 2 + 6 + 1 + 1 + 1 = 11 characters, so the fault is at column 12 and
       // the message reads 3:12.
       std::ofstream(file, std::ios::trunc) << "{\n  \"name\": \"Map4\",\n  \"root\": {,}\n}\n";
     },
     ":3:12: syntax error"},
    {"UnknownComponentInside",
     [](const fs::path& file) {
       // The JSON still parses, so the message gives the place as a path through the document
       // instead of a line and column.
       Edit(file,
            [](json& map) { map["root"]["children"][0]["children"][0]["components"][0]["type"] = "Stair"; });
     },
     ": /root/children/0/children/0/components/0/type: unknown component type \"Stair\""},
    {"MissingFile", [](const fs::path& file) { fs::remove(file); }, ": no such file"},
    {"PlacedTemplateMissing",
     [](const fs::path& file) {
       Edit(file, [](json& map) {
         map["root"]["children"][2]["children"][1]["instance"] = "Templates/Props/Vault";
       });
     },
     ": /root/children/2/children/1/instance: expected the name of a template"},
    {"PlacedEnemyTemplateMissing",
     [](const fs::path& file) {
       // The bad name sits in a field of a component rather than in a placed instance, so this
       // covers template references that are checked while fields are read.
       Edit(file, [](json& map) {
         map["root"]["children"][0]["children"][0]["children"][1]["components"][0]["fields"]["enemy"] =
             "Templates/Enemies/Ogre";
       });
     },
     ": /root/children/0/children/0/children/1/components/0/fields/enemy: expected the name of a template"},
    {"RootWithoutMap",
     [](const fs::path& file) { Edit(file, [](json& map) { map["root"]["components"] = json::array(); }); },
     ": /root/components: expected a Map component on the root of the map"},
};

class MapLoadFaultTest : public QuorvexTest::BootFixture, public ::testing::WithParamInterface<Fault> {
 protected:
  // Prepares everything run() takes from `options`: a store that already holds progress, a content
  // copy with the broken map, a trace, a script and a frame limit. The fault is applied here so
  // that the first load of the run already meets it.
  void SetUp() override {
    BootFixture::SetUp();
    fs::create_directories(options.dataDir);
    SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(options.dataDir);
    ASSERT_NE(opened.store, nullptr) << opened.error;
    // The key is the constant with "1" appended; the test reads the same composed key back after
    // the run.
    opened.store->setInt(std::string(Quorvex::DataManager::LEVEL) + "1", kLevel);
    opened.store->setInt(std::string(Quorvex::DataManager::COINS) + "1", kCoins);
    mapFile = copyContent() / "Maps" / ("Map" + std::to_string(kLevel) + ".json");
    GetParam().apply(mapFile);
    options.traceFile = root / "run.trace";
    options.scriptFile = root / "taps.txt";
    // Leaves room after the last scripted input, at frame 30, for its effects to reach the trace.
    options.frames = 60;
  }

  // Counts occurrences by searching again one character past each hit, so overlapping ones count
  // too: "aa" is found twice in "aaa".
  int count(const std::string& text, const std::string& what) const {
    int found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
  }

  fs::path mapFile;
};

TEST_P(MapLoadFaultTest, SaysWhereInOneLineShowsTheNoticeAndKeepsTheProgress) {
  // The home screen's Play, tapped while the notice is up, reaches nothing; the back gesture has
  // nowhere to go from it.
  write(options.scriptFile, "frame 20 tap bPlay\nframe 30 key Escape\n");
  // The exit code is 0 even though the map failed to load: the run goes on to its last frame with
  // the notice up.
  ASSERT_EQ(run(), 0) << err.str();
  const std::string line = "quorvex: " + mapFile.string() + GetParam().where;
  // rfind with position 0 can match at the very start alone, which makes this a prefix test.
  EXPECT_EQ(err.str().rfind(line, 0), 0u) << err.str();
  // A single newline in the whole of standard error means that nothing else was reported before or
  // after the line.
  EXPECT_EQ(count(err.str(), "\n"), 1) << err.str();

  const std::string trace = read(options.traceFile);
  // One display and no hide show that neither the tap on Play nor Escape closed the notice or
  // brought it up again.
  EXPECT_EQ(count(trace, R"("ev":"menu_display","name":"MenuMapNotice")"), 1) << trace;
  EXPECT_EQ(count(trace, R"("ev":"menu_hide","name":"MenuMapNotice")"), 0) << trace;
  EXPECT_EQ(count(trace, R"("ev":"state","state":"Playing")"), 0);
  EXPECT_NE(out.str().find("game: state Home, level 4, 250 coins"), std::string::npos) << out.str();

  // Reads the saved values from disk through a fresh store, independent of what the finished run
  // held in memory.
  SqlitePreferenceStore::Opened reopened = SqlitePreferenceStore::open(options.dataDir);
  ASSERT_NE(reopened.store, nullptr) << reopened.error;
  EXPECT_EQ(reopened.store->findInt(std::string(Quorvex::DataManager::LEVEL) + "1"), kLevel);
  EXPECT_EQ(reopened.store->findInt(std::string(Quorvex::DataManager::COINS) + "1"), kCoins);
}

TEST_P(MapLoadFaultTest, TryAgainLoadsTheMapAgainAndSaysSoAgain) {
  write(options.scriptFile, "frame 20 tap bRetry\n");
  ASSERT_EQ(run(), 0) << err.str();
  // The file stays broken, so the same line is expected twice: once from the load at boot and once
  // from the tap on bRetry. The notice is displayed twice for the same reason.
  EXPECT_EQ(count(err.str(), "quorvex: " + mapFile.string() + GetParam().where), 2) << err.str();
  const std::string trace = read(options.traceFile);
  EXPECT_EQ(count(trace, R"("ev":"button","menu":"MenuMapNotice","button":"bRetry")"), 1) << trace;
  EXPECT_EQ(count(trace, R"("ev":"menu_display","name":"MenuMapNotice")"), 2) << trace;
}

INSTANTIATE_TEST_SUITE_P(Faults, MapLoadFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& param) { return param.param.name; });

// The same through the frame loop of the scene: a map met after the first one, repaired while
// the notice is up, loads with the next try.
class MapLoadRetryTest : public QuorvexTest::SceneFixture {
 protected:
  // The copy is deleted after the base teardown, because the content root points into it while the
  // scene is still alive.
  void TearDown() override {
    SceneFixture::TearDown();
    fs::remove_all(copy);
  }

  // The process id keeps test processes that run at the same time out of each other's directory.
  fs::path copy = fs::temp_directory_path() / ("quorvex-MapLoadRetryTest-" + std::to_string(::getpid()));
};

TEST_F(MapLoadRetryTest, ARepairedMapLoadsOnTryAgainAndTheNoticeGoes) {
  boot(1);
  // Clears what an earlier process with the same id may have left; fs::copy reports an error for
  // files that already exist.
  fs::remove_all(copy);
  fs::copy(content, copy, fs::copy_options::recursive);
  const fs::path map3 = copy / "Maps/Map3.json";
  // Ends right after the key, as a half-written file would, so it cannot be parsed.
  std::ofstream(map3, std::ios::trunc) << "{ \"name\": \"Map3\", \"root\": ";
  // Switched after boot, so the first map came from the intact content and the broken one is met
  // later by the running scene.
  engine::ContentRoot::set(copy);
  data().SetLevel(3);
  const int coins = data().GetCoins();
  // Going to Playing and back to Home makes the game load a map again, this time for level 3.
  game->setState(Quorvex::Game::States::Playing);
  frame();
  game->setState(Quorvex::Game::States::Home);
  run(0.5f);
  Quorvex::MenuMapNotice& notice = *game->menuMapNotice;
  ASSERT_TRUE(notice.IsDisplayed());
  EXPECT_TRUE(game->menuLoading->IsDisplayed()) << "the cover hides the empty world";
  EXPECT_EQ(game->map(), nullptr);

  // The first try runs against the file that is still broken and has to leave the notice up.
  click(notice.bRetry.get());
  run(0.5f);
  EXPECT_TRUE(notice.IsDisplayed()) << "still broken";

  // The broken file is still in place, so copy_file would throw without overwrite_existing.
  fs::copy_file(content / "Maps/Map3.json", map3, fs::copy_options::overwrite_existing);
  click(notice.bRetry.get());
  ASSERT_TRUE(waitForMap());
  EXPECT_EQ(game->map()->name(), "Map3");
  EXPECT_FALSE(notice.IsDisplayed());
  EXPECT_FALSE(game->menuLoading->IsDisplayed());
  EXPECT_TRUE(game->menuHome->IsDisplayed());
  EXPECT_EQ(game->state(), Quorvex::Game::States::Home);
  EXPECT_EQ(data().GetLevel(), 3);
  EXPECT_EQ(data().GetCoins(), coins);
}

}  // namespace

namespace {

using MapListBootTest = QuorvexTest::BootFixture;

// With no map at all there is no level to play: the scene refuses to start rather than showing the
// notice for ever.
TEST_F(MapListBootTest, AnEmptyMapListRefusesToStart) {
  const fs::path content = copyContent();
  // The list is valid JSON with its expected key, so the refusal comes from the list being empty,
  // not from a syntax error. Here run() returns 1, where a single broken map still gives 0.
  write(content / "Maps/Maps.json", R"({"references": []})");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err.str().find("Maps/Maps.json: /references: the map list has no map"), std::string::npos)
      << err.str();
}

}  // namespace
