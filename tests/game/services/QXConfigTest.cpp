/*
 * Loads the game's configuration, then feeds damaged copies of it to the parser. Load takes a
 * path, while Parse takes text and the name to report, so the fault cases need no files of their
 * own. Errors come back in the result beside the value, and the tests check where each error
 * points and that a faulty text leaves the defaults.
 */
#include "game/services/QXConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using Quorvex::Plumory::QXConfig;
using ::testing::HasSubstr;

// The literals are joined by the compiler, so the build must define QUORVEX_SOURCE_DIR as a quoted
// string.
const std::string kFile = QUORVEX_SOURCE_DIR "/content/Services/QXConfig.json";

nlohmann::json gameConfig() {
  std::ifstream in(kFile);
  return nlohmann::json::parse(in);
}

TEST(QXConfigTest, GameConfigurationLoads) {
  const QXConfig::Result result = QXConfig::Load(kFile);
  ASSERT_TRUE(result.ok()) << result.errors.front().toString();
  EXPECT_GT(result.value.InterstitialInterval, 0.0f);
  EXPECT_FALSE(result.value.InterstitialAdUnit.empty());
  EXPECT_FALSE(result.value.RewardedAdUnit.empty());
  EXPECT_FALSE(result.value.LevelPlayedMilestones.empty());
  EXPECT_FALSE(result.value.LevelReachedMilestones.empty());
}

TEST(QXConfigTest, EveryFaultNamesTheFileAndTheField) {
  struct Case {
    const char* name;
    void (*edit)(nlohmann::json&);
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"missing switch", [](nlohmann::json& j) { j.erase("SoundEffect"); }, "/SoundEffect", "missing field"},
      {"switch not a bool", [](nlohmann::json& j) { j["Vibration"] = 1; }, "/Vibration",
       "expected true or false"},
      {"negative interval", [](nlohmann::json& j) { j["InterstitialInterval"] = -1; },
       "/InterstitialInterval", "expected a number from 0"},
      {"interval as text", [](nlohmann::json& j) { j["InterstitialInterval"] = "30"; },
       "/InterstitialInterval", "expected a number"},
      {"unknown field", [](nlohmann::json& j) { j["Interstitialinterval"] = 30; }, "/Interstitialinterval",
       "unknown field"},
      {"unit not a string", [](nlohmann::json& j) { j["AdUnits"]["Rewarded"] = nullptr; },
       "/AdUnits/Rewarded", "expected a string"},
      {"fill rate above 1", [](nlohmann::json& j) { j["AdNetwork"]["FillRate"] = 1.5; },
       "/AdNetwork/FillRate", "expected a number from 0 to 1"},
      {"unknown fill", [](nlohmann::json& j) { j["AdNetwork"]["Fill"] = "Sometimes"; }, "/AdNetwork/Fill",
       "expected \"Random\", \"Always\" or \"Never\""},
      {"network not an object", [](nlohmann::json& j) { j["AdNetwork"] = 3; }, "/AdNetwork",
       "expected an object"},
      {"milestones out of order",
       [](nlohmann::json& j) {
         // 5 is above 1 but 3 is not above 5, so the error points at index 2.
         j["Milestones"]["LevelPlayed"] = {1, 5, 3};
       },
       "/Milestones/LevelPlayed/2", "above the one before it"},
      {"milestone zero", [](nlohmann::json& j) { j["Milestones"]["LevelReached"] = {0}; },
       "/Milestones/LevelReached/0", "above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps the edits apart: exactly one change separates the text from
    // a valid configuration, so exactly one error may come back.
    nlohmann::json json = gameConfig();
    c.edit(json);
    const QXConfig::Result result = QXConfig::Parse(json.dump(), "QXConfig.json");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].file, "QXConfig.json");
    EXPECT_EQ(result.errors[0].path, c.path);
    // A substring is enough, so the wording around the expected part can change without breaking
    // the test.
    EXPECT_THAT(result.errors[0].message, HasSubstr(c.message));
    EXPECT_EQ(result.value.InterstitialAdUnit, QXConfig{}.InterstitialAdUnit)
        << "a faulty file gives the defaults";
  }
}

TEST(QXConfigTest, SyntaxErrorGivesItsLineAndColumn) {
  // The faulty word stands on the second line, after a colon in column 16, so the reported column
  // must lie beyond 16.
  const QXConfig::Result result = QXConfig::Parse("{\n  \"SoundEffect\": tru\n}", "QXConfig.json");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].line, 2);
  EXPECT_GT(result.errors[0].column, 16);
}

TEST(QXConfigTest, MissingFileIsReported) {
  const QXConfig::Result result = QXConfig::Load("/nonexistent/QXConfig.json");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].toString(), "/nonexistent/QXConfig.json: cannot read the file");
}

}  // namespace
