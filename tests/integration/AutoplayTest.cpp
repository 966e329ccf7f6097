#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/AutoplaySession.h"
#include "game/core/DataManager.h"
#include "game/core/QXBehaviour.h"
#include "tests/support/BootFixture.h"

namespace {

// A person clears a step (its enemies, and the jump to the next) within this time; longer on a
// map and the play would look poor, won or not.
constexpr double kReasonableSecondsPerStep = 20.0;

// The steps of map `index` (from 1) of the content's map list.
int stepsOfMap(const std::filesystem::path& content, int index) {
  std::ifstream listFile(content / "Maps/Maps.json");
  const nlohmann::json list = nlohmann::json::parse(listFile);
  // Maps count from 1 and the list from 0, so map 1 reads references[0].
  std::ifstream mapFile(
      content / list["references"][static_cast<std::size_t>(index - 1)]["reference"].get<std::string>());
  const nlohmann::json map = nlohmann::json::parse(mapFile);
  for (const nlohmann::json& child : map["root"]["children"]) {
    if (child.value("name", "") == "Steps") return static_cast<int>(child["children"].size());
  }
  // A map without a "Steps" child counts as 0, which the caller rejects before using it as a time
  // limit.
  return 0;
}

class AutoplayTest : public QuorvexTest::BootFixture {
 protected:
  void playLevels(int first, int last) {
    options.autoplay = true;
    options.headless = true;
    options.firstLevel = first;
    options.lastLevel = last;
    options.seed = 3;
  }
};

// One case per map of the list, so the maps play side by side.
class AutoplayMapTest : public AutoplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplayMapTest, IsWonWithJutsuInAReasonableTime) {
  const int map = GetParam();
  playLevels(map, map);
  EXPECT_EQ(run(), 0) << out.str() << err.str();
  std::cout << out.str();
  const std::regex won(R"(Map(\d+): won in ([0-9.]+) s, (\d+) jutsu, (\d+) coins)");
  std::smatch match;
  // Only the first line is matched, as the output also names the log file. The whole line must fit
  // the pattern, so any result other than a win stops the test here.
  const std::string line = out.str().substr(0, out.str().find('\n'));
  ASSERT_TRUE(std::regex_match(line, match, won)) << line;
  EXPECT_EQ(std::stoi(match[1]), map);
  const int steps = stepsOfMap(options.contentDir, map);
  ASSERT_GT(steps, 0);
  EXPECT_LT(std::stod(match[2]), kReasonableSecondsPerStep * steps) << steps << " steps";
  EXPECT_GT(std::stoi(match[3]), 0) << "won by fighting, with jutsu";
}

// Range leaves out its end, hence the + 1: three maps give 1, 2 and 3. The cases are listed before
// any fixture exists, so the content path comes from the build's macro.
INSTANTIATE_TEST_SUITE_P(
    EveryListedMap, AutoplayMapTest,
    ::testing::Range(
        1, Quorvex::AutoplaySession::MapCount(std::filesystem::path(QUORVEX_SOURCE_DIR) / "content") + 1),
    [](const ::testing::TestParamInfo<int>& map) { return "Map" + std::to_string(map.param); });

// A player who keeps playing: one process, from a fresh data folder, through every map of the list
// in turn, each after the one before on the stored progress, through the real frame loop (headless,
// unrendered). Every map is won; one that is lost is played again, as the lose screen offers.
TEST_F(AutoplayTest, OneProcessWinsEveryMapInARow) {
  // Frames of 1/60 s; seed 9 wins the twenty maps in about 70,000 (Map20 at the second try).
  constexpr int kFrameBudget = 120'000;
  // Frames played on once the last map is won, for the win to be counted.
  constexpr int kFramesAfterTheLast = 60;
  const int maps = Quorvex::AutoplaySession::MapCount(options.contentDir);
  ASSERT_GT(maps, 0);
  options.autoplay = true;
  options.seed = 9;
  options.frames = kFrameBudget;
  Quorvex::Application game(options, out, err);
  ASSERT_TRUE(game.begin()) << err.str();
  int frames = 0;
  int after = -1;  // frames since the last map was won
  while (after < kFramesAfterTheLast && game.frame()) {
    ++frames;
    const Quorvex::DataManager* data = Quorvex::QXBehaviour::dataManager();
    if (after >= 0 || (data != nullptr && data->GetLevel() > maps)) ++after;
  }
  EXPECT_EQ(game.finish(), 0) << err.str();
  std::cout << "maps 1 to " << maps << " in one process: " << frames << " frames\n";
  int next = 1;
  for (const Quorvex::Autoplayer::Level& level : game.levelsPlayed()) {
    if (level.level > maps) break;
    std::cout << Quorvex::AutoplaySession::Line("level " + std::to_string(level.level), level) << "\n";
    ASSERT_EQ(level.level, next) << "played after level " << next - 1 << " was won";
    EXPECT_NE(level.result, Quorvex::Autoplayer::Result::Playing)
        << "level " << level.level << " neither won nor lost in " << level.seconds << " s";
    if (level.result == Quorvex::Autoplayer::Result::Won) {
      EXPECT_GT(level.jutsu, 0) << "level " << level.level;
      ++next;
    }
  }
  EXPECT_EQ(next, maps + 1) << "won up to level " << next - 1 << " in " << frames << " frames";
}

TEST_F(AutoplayTest, TheMapListIsRead) {
  EXPECT_GT(Quorvex::AutoplaySession::MapCount(options.contentDir), 0);
}

TEST_F(AutoplayTest, TwoRunsPrintTheSameLines) {
  playLevels(1, 2);
  ASSERT_EQ(run(), 0) << out.str() << err.str();
  const std::string first = out.str();
  out.str("");
  // The data folder is not cleared in between, so the lines must match even with the first run's
  // files present.
  ASSERT_EQ(run(), 0) << out.str() << err.str();
  EXPECT_EQ(out.str(), first);
  EXPECT_EQ(first.find("info:"), std::string::npos) << "log lines are kept out of the play's lines";
  const std::filesystem::path log = options.dataDir / "autoplay" / "autoplay.log";
  EXPECT_NE(first.find("log: " + log.string() + "\n"), std::string::npos) << first;
  std::ifstream logFile(log);
  std::ostringstream logged;
  logged << logFile.rdbuf();
  EXPECT_NE(logged.str().find("info: "), std::string::npos) << "the services' start is logged";
}

TEST_F(AutoplayTest, LevelsPastTheMapListAreRefusedBeforeAnyIsPlayed) {
  const int maps = Quorvex::AutoplaySession::MapCount(options.contentDir);
  playLevels(maps + 1, maps + 5);
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_THAT(err.str(), ::testing::HasSubstr("asks for levels past the last map"));

  playLevels(maps, maps + 1);  // the last map is not played either
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(out.str(), "");
  const std::string last = std::to_string(maps);
  EXPECT_EQ(err.str(), "quorvex: --levels " + last + "-" + std::to_string(maps + 1) +
                           " asks for levels past the last map: the map list holds " + last +
                           " maps (levels 1 to " + last + ")\n");
  EXPECT_FALSE(std::filesystem::exists(options.dataDir / "autoplay")) << "nothing was played";
}

}  // namespace
