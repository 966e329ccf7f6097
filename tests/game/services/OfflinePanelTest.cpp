/*
 * Follows the offline panel as a player meets it: the network state is forced, a home screen frame
 * is imitated, and taps go through the UI system. One test takes the panel from online to offline
 * and back by two routes; the other checks that it catches taps meant for the settings below.
 */
#include "game/services/OfflinePanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "ServicesUiFixture.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"

namespace services_test {
namespace {

using engine::Reachability;
using Quorvex::Plumory::NoInternetManager;

class OfflinePanelTest : public ServicesUiFixture {
 protected:
  // One frame of the home screen, which checks the network every frame.
  void homeFrame() {
    // Checking before the step gives the panel a frame to react before a test looks at it.
    QXManager::instance->noInternetManager()->CheckInternet();
    seconds(kFrame);
  }
};

TEST_F(OfflinePanelTest, BlocksWhileOfflineAndGoesWhenTheNetworkIsBack) {
  struct Case {
    const char* name;
    std::function<void()> back;  // after the network came back
    const char* cause;
  };
  const Case cases[] = {
      {"next check", [this] { homeFrame(); }, "check"},
      {"retry button", [this] { ASSERT_TRUE(tap("OfflineRetry")); }, "retry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reachability::force(Reachability::Mode::Online);
    boot();
    homeFrame();
    EXPECT_FALSE(onScreen("OfflineRetry")) << "online at first";

    Reachability::force(Reachability::Mode::Offline);
    homeFrame();
    ASSERT_TRUE(onScreen("OfflineRetry"));
    EXPECT_EQ(textAt(QXManager::instance->noInternetManager()->gameObject(), "OfflinePanel/Window/Title"),
              "No internet");
    ASSERT_TRUE(tap("OfflineRetry"));
    EXPECT_TRUE(onScreen("OfflineRetry")) << "still offline";

    Reachability::force(Reachability::Mode::Online);
    c.back();
    EXPECT_FALSE(onScreen("OfflineRetry"));
    EXPECT_FALSE(QXManager::instance->noInternetManager()->IsVisible());
    const std::string line = lastTraced("offline_panel");
    EXPECT_NE(line.find(std::string("\"visible\":false,\"cause\":\"") + c.cause + "\""), std::string::npos)
        << line;
    // A second services object destroys itself while the first lives, so this one must be gone
    // before the next case boots.
    world_.destroy(QXManager::instance->gameObject());
    seconds(kFrame);
  }
}

TEST_F(OfflinePanelTest, CoversTheSettingsPanel) {
  boot();
  QXManager::instance->settingManager()->Show();
  seconds(kFrame);
  // The position is read while the button is still uncovered, then tapped blind once the panel
  // lies over it.
  const std::optional<glm::vec2> settingsClose = ui_.screenCentreOf(world_, "SettingsClose");
  ASSERT_TRUE(settingsClose.has_value());
  Reachability::force(Reachability::Mode::Offline);
  homeFrame();
  tapAt(*settingsClose);
  EXPECT_TRUE(QXManager::instance->settingManager()->IsVisible());
}

}  // namespace
}  // namespace services_test
