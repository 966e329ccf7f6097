#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "tests/support/BootFixture.h"

namespace {

// Longer than this on one map and a person would call the play poor, won or not.
constexpr double kReasonableSeconds = 60.0;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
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

TEST_F(AutoplayTest, WinsEveryMapOfTheListInAReasonableTime) {
  const int maps = Quorvex::AutoplaySession::MapCount(options.contentDir);
  ASSERT_GT(maps, 0) << "the map list cannot be read";
  playLevels(1, maps);
  EXPECT_EQ(run(), 0) << out.str() << err.str();
  std::cout << out.str();
  const std::vector<std::string> lines = linesOf(out.str());
  ASSERT_EQ(static_cast<int>(lines.size()), maps) << out.str();
  const std::regex won(R"(Map(\d+): won in ([0-9.]+) s, (\d+) jutsu, (\d+) coins)");
  for (int map = 1; map <= maps; ++map) {
    const std::string& line = lines[static_cast<std::size_t>(map - 1)];
    SCOPED_TRACE(line);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, won));
    EXPECT_EQ(std::stoi(match[1]), map);
    EXPECT_LT(std::stod(match[2]), kReasonableSeconds);
    EXPECT_GT(std::stoi(match[3]), 0) << "won by fighting, with jutsu";
  }
}

TEST_F(AutoplayTest, TwoRunsPrintTheSameLines) {
  playLevels(1, 2);
  ASSERT_EQ(run(), 0) << out.str() << err.str();
  const std::string first = out.str();
  out.str("");
  ASSERT_EQ(run(), 0) << out.str() << err.str();
  EXPECT_EQ(out.str(), first);
}

TEST_F(AutoplayTest, LevelsPastTheMapListAreNotPlayed) {
  const int maps = Quorvex::AutoplaySession::MapCount(options.contentDir);
  playLevels(maps + 1, maps + 5);
  EXPECT_EQ(run(), 0) << err.str();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
