/*
 * Tests the overlay drawn over a running ad, from its countdown to the close button and the reward
 * it reports. Each test boots the services, waits for the simulated network to load its ads, shows
 * one and then advances real time frame by frame. Results come from the widgets on screen, from
 * the request's callback, which writes `ran` and `earned`, and from the trace. Tests that loop
 * over cases shut the services down after each one, so that the next can boot afresh.
 */
#include "game/services/AdOverlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "ServicesUiFixture.h"
#include "game/services/SettingManager.h"

namespace services_test {
namespace {

using engine::AdFormat;
using Quorvex::Plumory::AdOverlay;
using Quorvex::Plumory::AdsManager;

constexpr float kRewardedLength = 10.0f;  // as the fixture sets the network
constexpr float kInterstitialLength = 5.0f;

class AdOverlayTest : public ServicesUiFixture {
 protected:
  // Boots the services with no interstitial interval and waits until both formats have loaded.
  AdsManager& bootAds(bool closeAtEnd) {
    QXManager& services = boot([&](QXManager& s) {
      s.qxConfig.AdNetwork.closeAtEnd = closeAtEnd;
      s.adsManager()->delayInterstitialOverride = 0.0f;
    });
    AdsManager& ads = *services.adsManager();
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns a reference.
    EXPECT_TRUE(until([&] { return ads.network() != nullptr && ads.network()->isInitialized(); }));
    seconds(1.1f);
    EXPECT_TRUE(ads.network()->isReady(AdFormat::Rewarded));
    return ads;
  }

  // Requests an ad of `format` and runs the frame in which the network displays it.
  void show(AdsManager& ads, AdFormat format) {
    // The ASSERTs below leave only this helper when they fail, so the calling test carries on and
    // its own checks fail too.
    if (format == AdFormat::Rewarded) {
      ASSERT_TRUE(ads.ShowRewarded([this](bool reward) {
        ++ran;
        earned = reward;
      }));
    } else {
      ads.ShowInterstitial([] {});  // the first request of a run only arms the next ones
      ASSERT_TRUE(ads.ShowInterstitial([this] { ++ran; }));
    }
    seconds(kFrame);
  }

  static AdOverlay& overlay() { return *QXManager::instance->adsManager()->overlay(); }
  static std::string countdown() { return textAt(overlay().gameObject(), "Countdown"); }

  // The frame after destroy lets the removal take effect before another boot puts a new manager in
  // place.
  void shutDownServices() {
    world_.destroy(QXManager::instance->gameObject());
    seconds(kFrame);
  }

  int ran = 0;
  bool earned = false;
};

TEST_F(AdOverlayTest, CountsDownInRealTimeThenOffersTheCloseButton) {
  struct Case {
    AdFormat format;
    float length;
  };
  for (const Case c :
       {Case{AdFormat::Interstitial, kInterstitialLength}, Case{AdFormat::Rewarded, kRewardedLength}}) {
    SCOPED_TRACE(std::string(engine::adFormatName(c.format)));
    ran = 0;
    earned = false;
    AdsManager& ads = bootAds(false);
    show(ads, c.format);
    ASSERT_TRUE(overlay().IsOpen());
    EXPECT_EQ(onScreen("RewardHint"), c.format == AdFormat::Rewarded);
    // The text starts at the full length, "5" for the interstitial and "10" for the rewarded ad.
    EXPECT_EQ(countdown(), std::to_string(static_cast<int>(c.length)));
    EXPECT_TRUE(onScreen("Countdown"));
    EXPECT_FALSE(onScreen("AdClose"));

    const double gameTime = world_.time().time();
    // Slightly less than 1.5 s remain after this, and the text reads "2", so the remaining time is
    // rounded up.
    seconds(c.length - 1.5f);
    EXPECT_EQ(countdown(), "2");
    EXPECT_FALSE(onScreen("AdClose")) << "no way out during the countdown";
    EXPECT_EQ(world_.time().time(), gameTime) << "the game is frozen behind the ad";

    // This goes about half a second past the end. With closeAtEnd off, the overlay stays open
    // until the button is tapped.
    seconds(2.0f);
    EXPECT_TRUE(overlay().IsCountdownDone());
    EXPECT_FALSE(onScreen("Countdown"));
    ASSERT_TRUE(tap("AdClose"));
    seconds(kFrame);
    EXPECT_FALSE(overlay().IsOpen());
    EXPECT_FALSE(onScreen("AdClose"));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(earned, c.format == AdFormat::Rewarded);
    EXPECT_EQ(world_.time().timeScale(), 1.0f);
    shutDownServices();
  }
  // The trace spans both boots, so the count of two is one line for each format.
  EXPECT_EQ(traced("ad_overlay_shown"), 2);
  EXPECT_EQ(traced("ad_countdown_done"), 2);
}

TEST_F(AdOverlayTest, RewardOnlyWhenTheCountdownRanOut) {
  struct Case {
    const char* name;
    bool closeAtEnd;
    std::function<void()> play;
    bool earned;
    const char* closedBy;
  };
  // The last two cases are both closed by the network yet differ in reward: one ran 10.5 s of a 10
  // s ad, the other 4 s. The elapsed countdown decides, not who closed the ad.
  const Case cases[] = {
      {"watched, closed by the player", false,
       [this] {
         seconds(kRewardedLength + 0.5f);
         ASSERT_TRUE(tap("AdClose"));
         seconds(kFrame);
       },
       true, "player"},
      {"watched, the ad closes itself", true, [this] { seconds(kRewardedLength + 0.5f); }, true, "network"},
      {"dismissed before the end", false,
       [this] {
         seconds(4.0f);
         // After 4 of 10 seconds there is no button to hit, so the tap finds nothing and the ad
         // must be ended through the network.
         EXPECT_FALSE(tap("AdClose"));
         QXManager::instance->adsManager()->network()->closeNow();
         seconds(kFrame);
       },
       false, "network"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran = 0;
    // Starting from the opposite value proves that the callback wrote the result; a callback that
    // never ran would leave it wrong.
    earned = !c.earned;
    AdsManager& ads = bootAds(c.closeAtEnd);
    show(ads, AdFormat::Rewarded);
    c.play();
    EXPECT_FALSE(overlay().IsOpen());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(earned, c.earned);
    const std::string line = lastTraced("ad_overlay_closed");
    EXPECT_NE(line.find(std::string("\"rewarded\":") + (c.earned ? "true" : "false")), std::string::npos)
        << line;
    EXPECT_NE(line.find(std::string("\"closedBy\":\"") + c.closedBy + "\""), std::string::npos) << line;
    shutDownServices();
  }
}

TEST_F(AdOverlayTest, QuittingDuringTheAdReportsNoReward) {
  AdsManager& ads = bootAds(false);
  show(ads, AdFormat::Rewarded);
  // Two seconds of the countdown are left, so the reward has not been earned when the world quits.
  seconds(kRewardedLength - 2.0f);
  world_.quit();
  // The callback is not run at all on quit, not even with false; the outcome appears only in the
  // trace.
  EXPECT_EQ(ran, 0) << "nothing is granted on the way out";
  const std::string line = lastTraced("ad_overlay_closed");
  EXPECT_NE(line.find("\"rewarded\":false"), std::string::npos) << line;
  EXPECT_NE(line.find("\"closedBy\":\"quit\""), std::string::npos) << line;
}

TEST_F(AdOverlayTest, CoversTheScreensBelowUntilItCloses) {
  AdsManager& ads = bootAds(false);
  QXManager::instance->settingManager()->Show();
  seconds(kFrame);
  // The position is read before the ad covers the button, because the same point is tapped again
  // later.
  const std::optional<glm::vec2> settingsClose = ui_.screenCentreOf(world_, "SettingsClose");
  ASSERT_TRUE(settingsClose.has_value());
  show(ads, AdFormat::Rewarded);
  tapAt(*settingsClose);
  EXPECT_TRUE(QXManager::instance->settingManager()->IsVisible()) << "the tap lands on the ad";

  seconds(kRewardedLength);
  ASSERT_TRUE(tap("AdClose"));
  seconds(kFrame);
  // The same tap now closes the settings. This confirms that the point was right and that the
  // earlier tap failed only because of the overlay.
  tapAt(*settingsClose);
  EXPECT_FALSE(QXManager::instance->settingManager()->IsVisible());
}

}  // namespace
}  // namespace services_test
