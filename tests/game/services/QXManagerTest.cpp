/*
 * Tests the services object as the hub that counts launches and levels and passes reports on. A
 * test boots it from the template, calls OnGameStarted and OnGameFinished, and reads the effects
 * back from the in-memory store, the trace or the report files in the scratch folder. Only one
 * such object may live at a time, so a test that boots again first destroys the old one and steps
 * a frame, except where the duplicate itself is under test.
 */
#include "game/services/QXManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/RatingManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"

namespace services_test {
namespace {

using Quorvex::Plumory::AnalyticsManager;

class QXManagerTest : public ServicesFixture {
 protected:
  // The lines of a report file of the data folder.
  std::vector<std::string> report(const char* file) const {
    // A file that was never written gives an empty list, so a missing report shows up as a wrong
    // line count.
    std::ifstream in(dataFolder_ / file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(QXManagerTest, BecomesTheInstanceAndFindsEverySubManager) {
  QXManager& services = boot();
  // No frame has run yet, so the instance and the sub-managers must be in place as soon as the
  // template is instantiated.
  EXPECT_EQ(QXManager::instance.get(), &services);
  EXPECT_EQ(Quorvex::QXBehaviour::qxManager(), &services);
  EXPECT_NE(services.soundManager(), nullptr);
  EXPECT_NE(services.vibrationManager(), nullptr);
  EXPECT_NE(services.adsManager(), nullptr);
  EXPECT_NE(services.analyticsManager(), nullptr);
  EXPECT_NE(services.i18nManager(), nullptr);
  EXPECT_NE(services.settingManager(), nullptr);
  EXPECT_NE(services.noInternetManager(), nullptr);
  EXPECT_NE(services.dataManager(), nullptr);
  EXPECT_NE(services.ratingManager(), nullptr);
  EXPECT_EQ(services.qxConfig.AppVersion, "0.1.0") << "the configuration comes from content";
}

TEST_F(QXManagerTest, EachLaunchCountsOnceWhenTheServicesStart) {
  boot();
  // Booting alone counts nothing; the first frame starts the services and adds the launch, and
  // later frames leave it alone.
  EXPECT_EQ(stored(QXDataManager::QX_PLAYER_LAUNCH_COUNT), 0);
  seconds(kFrame);
  EXPECT_EQ(stored(QXDataManager::QX_PLAYER_LAUNCH_COUNT), 1);
  seconds(1.0f);
  EXPECT_EQ(stored(QXDataManager::QX_PLAYER_LAUNCH_COUNT), 1);
}

TEST_F(QXManagerTest, SecondServicesObjectDestroysItself) {
  QXManager& first = boot();
  seconds(kFrame);
  // The duplicate is gone after the next frame, when a plain pointer would dangle; the Ref
  // compares equal to null instead.
  const engine::Ref<QXManager> second = &boot();
  EXPECT_EQ(QXManager::instance.get(), &first);
  EXPECT_EQ(Quorvex::QXBehaviour::qxManager(), &first);
  seconds(kFrame);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(QXManager::instance.get(), &first);
  // The duplicate must leave no side effects behind: no second launch and no second start of the
  // ad network.
  EXPECT_EQ(stored(QXDataManager::QX_PLAYER_LAUNCH_COUNT), 1);
  EXPECT_EQ(traced("ad_network_init"), 1);
}

TEST_F(QXManagerTest, LevelReportsKeepTheCounters) {
  enum Report { Start, Win, Lose };
  struct Case {
    const char* name;
    std::vector<Report> reports;
    int games, played, won, starts, finishes;
  };
  // A finish counts only while a level is started, and it closes that level. In Start, Lose, Win
  // the loss closes it, so the win finds nothing open and the result stays at one played and none
  // won.
  const Case cases[] = {
      {"finish without a start", {Win, Lose}, 0, 0, 0, 0, 0},
      {"won level", {Start, Win}, 1, 1, 1, 1, 1},
      {"lost level", {Start, Lose}, 1, 1, 0, 1, 1},
      {"second start while started", {Start, Start, Win}, 1, 1, 1, 1, 1},
      {"skip after a lose is not reported twice", {Start, Lose, Win}, 1, 1, 0, 1, 1},
      {"two levels", {Start, Win, Start, Lose}, 2, 2, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store and the trace outlive the services object, so both are emptied to let the expected
    // numbers start from zero in each case.
    store_.deleteAll();
    engine::Trace::openMemory();
    QXManager& services = boot();
    for (const Report r : c.reports) {
      if (r == Start) services.OnGameStarted(4);
      if (r != Start) services.OnGameFinished(r == Win, 12.5f);
    }
    EXPECT_FALSE(services.HasGameStarted());
    EXPECT_EQ(stored(QXDataManager::QX_PLAYER_GAME_COUNT), c.games);
    EXPECT_EQ(stored(QXDataManager::LEVEL_PLAYED), c.played);
    EXPECT_EQ(stored(QXDataManager::LEVEL_WON), c.won);
    EXPECT_EQ(traced("analytics_level_start"), c.starts);
    EXPECT_EQ(traced("analytics_level_finish"), c.finishes);
    world_.destroy(services.gameObject());
    seconds(kFrame);
  }
}

TEST_F(QXManagerTest, HasGameStartedBetweenStartAndFinish) {
  QXManager& services = boot();
  services.OnGameStarted(1);
  EXPECT_TRUE(services.HasGameStarted());
  services.OnGameFinished(false, 0.0f);
  EXPECT_FALSE(services.HasGameStarted());
}

TEST_F(QXManagerTest, MilestonesSendAttributionEvents) {
  QXManager& services = boot([](QXManager& s) {
    s.qxConfig.LevelPlayedMilestones = {1, 3};
    s.qxConfig.LevelReachedMilestones = {2};
  });
  // The played count runs 1, 2, 3, 4 and meets the milestones 1 and 3. The third game is also the
  // second win, so 2_level_reached follows 3_level_played, and the fourth game sends nothing.
  for (const bool won : {true, false, true, true}) {
    services.OnGameStarted(1);
    services.OnGameFinished(won, 0.0f);
  }
  const std::vector<std::string> lines = report(AnalyticsManager::ATTRIBUTION_FILE);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"event\":\"1_level_played\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"event\":\"3_level_played\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"event\":\"2_level_reached\""), std::string::npos) << lines[2];
}

TEST_F(QXManagerTest, AnalyticsAppendsOneJsonLinePerReport) {
  QXManager& services = boot();
  seconds(kFrame);
  services.OnGameStarted(7);
  services.OnGameFinished(true, 3.5f);
  const std::vector<std::string> lines = report(AnalyticsManager::ANALYTICS_FILE);
  ASSERT_EQ(lines.size(), 2u);
  const nlohmann::json start = nlohmann::json::parse(lines[0]);
  const nlohmann::json finish = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(start["event"], "level_start");
  EXPECT_EQ(start["level"], 7);
  EXPECT_EQ(finish["event"], "level_finish");
  EXPECT_EQ(finish["complete"], true);
  EXPECT_EQ(finish["score"], 3.5);
  // One frame ran before the reports and none between them, so the finish carries frame 1.
  EXPECT_EQ(finish["frame"], 1);

  // A later run appends.
  world_.destroy(services.gameObject());
  seconds(kFrame);
  boot().OnGameStarted(8);
  EXPECT_EQ(report(AnalyticsManager::ANALYTICS_FILE).size(), 3u);
}

TEST_F(QXManagerTest, ServicesWithoutSubManagersStillAnswer) {
  // Added by hand instead of from the template, this object has no sub-managers, and the level
  // reports must cope with their absence.
  QXManager& bare = world_.createGameObject("bare").addComponent<QXManager>();
  seconds(kFrame);
  EXPECT_EQ(bare.adsManager(), nullptr);
  EXPECT_EQ(bare.dataManager(), nullptr);
  EXPECT_EQ(bare.soundManager(), nullptr);
  bare.OnGameStarted(1);
  bare.OnGameFinished(true, 0.0f);
  EXPECT_EQ(traced("level_finish_report"), 1);
}

}  // namespace
}  // namespace services_test
