/*
 * Checks which vibration requests are accepted, through the manager's own pulse count and the
 * "pulse" lines in the trace. A request names its strength by the method called and carries a
 * guard time and a key. The world is stepped by hand to move from one side of a guard to the
 * other, and no device is needed since a headless pulse is still counted.
 */
#include "game/services/VibrationManager.h"

#include <gtest/gtest.h>

#include <string>

#include "ServicesFixture.h"

namespace services_test {
namespace {

using Quorvex::Plumory::VibrationManager;

// Steps of 10 ms; wait() rounds to the nearest whole number of them.
constexpr float kStep = 1.0f / 100.0f;

class VibrationManagerTest : public ServicesFixture {
 protected:
  void wait(float s) {
    for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) world_.step(kStep);
  }
  // Counts over the whole trace held so far, so the totals at the end of a test cover the cases
  // together.
  static int pulses(std::string_view result) {
    const std::string res = "\"result\":\"" + std::string(result) + "\"";
    const auto& lines = engine::Trace::lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("\"ev\":\"pulse\"") != std::string::npos && line.find(res) != std::string::npos;
    }));
  }
};

TEST_F(VibrationManagerTest, APulseKeyPulsesOnceInsideItsGuard) {
  using Pulse = void (VibrationManager::*)(float, std::string_view);
  // The strength is a member function pointer, which lets one table mix pulses. Two strengths with
  // the same empty key are both accepted, so the guard belongs to strength and key together.
  struct Case {
    const char* what;
    Pulse first;
    Pulse second;
    const char* firstKey;
    const char* secondKey;
    float delta;
    float gap;
    int accepted;
  };
  const Case cases[] = {
      {"same pulse, same frame", &VibrationManager::SoftImpact, &VibrationManager::SoftImpact, "", "", 0.03f,
       0.0f, 1},
      {"same pulse inside the guard", &VibrationManager::HeavyImpact, &VibrationManager::HeavyImpact, "", "",
       2.0f, 1.5f, 1},
      {"same pulse after the guard", &VibrationManager::HeavyImpact, &VibrationManager::HeavyImpact, "", "",
       2.0f, 2.1f, 2},
      {"other key", &VibrationManager::MediumImpact, &VibrationManager::MediumImpact, "a", "b", 0.03f, 0.0f,
       2},
      {"other strength, same key", &VibrationManager::LightImpact, &VibrationManager::SoftImpact, "", "",
       0.03f, 0.0f, 2},
  };
  VibrationManager& vibration = *boot().vibrationManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Longer than the longest guard in the table, 2 s, so no case is blocked by the one before it.
    wait(3.0f);
    const int before = vibration.PulseCount();
    (vibration.*c.first)(c.delta, c.firstKey);
    wait(c.gap);
    (vibration.*c.second)(c.delta, c.secondKey);
    EXPECT_EQ(vibration.PulseCount() - before, c.accepted);
  }
  // Ten requests in five cases: 1 + 1 + 2 + 2 + 2 = 8 accepted, and the other two fall inside a
  // guard.
  EXPECT_EQ(pulses("played"), 8);
  EXPECT_EQ(pulses("guarded"), 2);
}

TEST_F(VibrationManagerTest, NoPulseWhileVibrationIsOff) {
  struct Case {
    const char* what;
    bool configSwitch;
    int stored;  // the player's "VIBRATION" setting, -1 for never stored
  };
  const Case cases[] = {
      {"services switch off", false, -1},
      {"player setting off", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXManager& services = boot([&](QXManager& s) { s.qxConfig.Vibration = c.configSwitch; });
    if (c.stored >= 0) services.dataManager()->SetInt(QXDataManager::VIBRATION, c.stored);
    VibrationManager& vibration = *services.vibrationManager();
    vibration.LightImpact();
    vibration.HeavyImpact(2.0f, "x");
    EXPECT_EQ(vibration.PulseCount(), 0);
    world_.destroy(services.gameObject());
    world_.step(kStep);
  }
  // Two cases with two requests each; a muted pulse leaves a trace line but does not raise the
  // count.
  EXPECT_EQ(pulses("muted"), 4);
}

TEST_F(VibrationManagerTest, HeadlessPulsesAreCountedAndTracedAsNotFelt) {
  VibrationManager& vibration = *boot().vibrationManager();
  vibration.MediumImpact(0.03f, "7");
  EXPECT_EQ(vibration.PulseCount(), 1);
  // The pulse must be the newest trace line, so nothing else may be traced between the request and
  // this read.
  const std::string& line = engine::Trace::lines().back();
  EXPECT_NE(line.find("\"name\":\"MediumImpact\",\"key\":\"7\",\"result\":\"played\",\"felt\":false"),
            std::string::npos)
      << line;
}

}  // namespace
}  // namespace services_test
