/*
 * Tests when ads may be shown and what a request does to its continuation, the time scale, the
 * music, the stored counters and the next load. Each test boots the services through bootAds,
 * which waits for the simulated network, and then advances real time to points around the
 * interval. An interstitial must be requested once to arm the later ones, so most expected values
 * of `ran` include that first refused request. Table-driven tests destroy the services object
 * after each case before booting again.
 */
#include "game/services/AdsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ServicesFixture.h"
#include "game/services/RatingManager.h"
#include "game/services/SoundManager.h"

namespace services_test {
namespace {

using engine::AdFill;
using engine::AdFormat;
using Quorvex::Plumory::AdsManager;

class AdsManagerTest : public ServicesFixture {
 protected:
  // Boots the services with an interval of 30 s and waits until interstitials are initialised;
  // `readyAt` is the real time at which they were.
  AdsManager& bootAds(const std::function<void(QXManager&)>& configure = {}) {
    QXManager& services = boot([&](QXManager& s) {
      s.qxConfig.InterstitialInterval = 30.0f;
      s.qxConfig.rewardedResetDelay = false;
      // The case's own settings are applied last so that they can replace the defaults above, such
      // as the 30 s interval.
      if (configure) configure(s);
    });
    AdsManager& ads = *services.adsManager();
    EXPECT_TRUE(until([&] { return ads.network() != nullptr && ads.network()->isInitialized(); }));
    readyAt = now();
    seconds(1.1f);  // the first interstitial and rewarded ads load
    return ads;
  }

  // Requests an interstitial; `ran` counts its continuation.
  bool interstitial(AdsManager& ads, bool force = false) {
    // The negative delay asks for no announcement, so an accepted ad appears on the next frame; a
    // delay of 1.0 puts the announcement first.
    return ads.ShowInterstitial([this] { ++ran; }, -1.0f, force);
  }
  bool rewarded(AdsManager& ads) {
    return ads.ShowRewarded([this](bool earned) {
      ++ran;
      earnedReward = earned;
    });
  }
  // Waits until a moment counted from readyAt, not for a duration. After the 1.1 s spent in
  // bootAds, a value of 29.8 advances only about 28.7 s, so earlier steps do not shift the
  // timeline. The moment must still lie ahead.
  void secondsAfterReady(float s) { seconds(static_cast<float>(readyAt + s - now())); }

  double readyAt = 0.0;
  int ran = 0;
  bool earnedReward = false;
};

TEST_F(AdsManagerTest, InterstitialTimelineKeepsTheIntervalInRealTime) {
  AdsManager& ads = bootAds();
  ASSERT_TRUE(ads.network()->isReady(AdFormat::Interstitial));

  EXPECT_FALSE(interstitial(ads)) << "the first request of a run only arms the next ones";
  EXPECT_EQ(ran, 1);

  world_.time().setTimeScale(0.5f);  // the interval counts real time, not game time
  secondsAfterReady(29.8f);
  EXPECT_FALSE(interstitial(ads));
  EXPECT_EQ(ran, 2);

  // By now only about 16 s of game time have passed, so an interval counted in game time would
  // still refuse.
  secondsAfterReady(30.1f);
  EXPECT_TRUE(interstitial(ads));
  EXPECT_EQ(ran, 2) << "the continuation waits for the ad";
  seconds(kFrame);
  EXPECT_TRUE(ads.interstitialVisible);
  // A showing ad stops game time altogether, whatever the scale was before.
  EXPECT_EQ(world_.time().timeScale(), 0.0f);
  EXPECT_EQ(stored(QXDataManager::INTERSTITIALS_NB), 1);

  seconds(2.0f);
  ads.network()->closeNow();
  seconds(kFrame);
  EXPECT_FALSE(ads.interstitialVisible);
  EXPECT_EQ(ran, 3);
  // The scale from before the ad comes back, here 0.5, rather than a fixed 1.
  EXPECT_EQ(world_.time().timeScale(), 0.5f);

  // The interval restarts at the close, not at the display: 29.8 s after it is refused and 30.1 s
  // after it is accepted.
  const double closedAt = now();
  seconds(29.8f);
  EXPECT_FALSE(interstitial(ads)) << "another 30 s after the close";
  seconds(static_cast<float>(closedAt + 30.1 - now()));
  EXPECT_TRUE(interstitial(ads));
  seconds(kFrame);
  EXPECT_EQ(traced("ad_shown"), 2);
}

TEST_F(AdsManagerTest, RefusedInterstitialRunsItsContinuationAtOnce) {
  struct Case {
    const char* name;
    std::function<void(QXManager&)> configure;
    std::function<void(QXManager&)> before;  // after the first, arming request
    bool force;
  };
  // All but the first case are forced, so the interval cannot be what refuses them and the named
  // condition must be.
  const Case cases[] = {
      {"inside the interval", {}, {}, false},
      {"rating popup showing", {}, [](QXManager& s) { s.ratingManager()->Show(); }, true},
      {"no ad loaded", [](QXManager& s) { s.qxConfig.AdNetwork.fill = AdFill::Never; }, {}, true},
      {"no interstitial unit", [](QXManager& s) { s.qxConfig.InterstitialAdUnit.clear(); }, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran = 0;
    AdsManager& ads = bootAds(c.configure);
    interstitial(ads);
    if (c.before) c.before(*QXManager::instance);
    EXPECT_FALSE(interstitial(ads, c.force));
    // One run comes from the arming request and one from the refused request, both before any
    // frame has passed.
    EXPECT_EQ(ran, 2);
    // A further second shows that the refused request was dropped, not queued: no ad appears and
    // the continuation does not run twice.
    seconds(1.0f);
    EXPECT_FALSE(ads.network()->isShowing());
    EXPECT_EQ(ran, 2);
    world_.destroy(QXManager::instance->gameObject());
    seconds(kFrame);
  }
}

TEST_F(AdsManagerTest, ForceSkipsOnlyTheInterval) {
  AdsManager& ads = bootAds();
  EXPECT_FALSE(interstitial(ads, true)) << "even forced, the first request only arms";
  // This comes well inside the 30 s interval and is accepted only because of the force flag.
  EXPECT_TRUE(interstitial(ads, true));
}

TEST_F(AdsManagerTest, IntervalOverrideReplacesTheConfiguredOne) {
  AdsManager& ads = bootAds([](QXManager& s) { s.adsManager()->delayInterstitialOverride = 5.0f; });
  interstitial(ads);
  secondsAfterReady(4.8f);
  EXPECT_FALSE(interstitial(ads));
  secondsAfterReady(5.1f);
  EXPECT_TRUE(interstitial(ads));
  seconds(kFrame);
  ads.network()->closeNow();
  seconds(kFrame);
  seconds(1.1f);  // the next one loads
  // Only about 1.1 s have passed since the close, so the 5 s interval refuses. The 4 s that follow
  // bring it to just over 5.
  EXPECT_FALSE(interstitial(ads));
  seconds(4.0f);
  EXPECT_TRUE(interstitial(ads));
}

TEST_F(AdsManagerTest, RewardedOutcomes) {
  struct Case {
    const char* name;
    std::function<void(QXManager&)> configure;
    std::function<void(engine::SimulatedAdNetwork&)> watch;  // what the player does once it shows
    bool shown;
    bool earned;
  };
  const Case cases[] = {
      {"watched to the end", {}, [](engine::SimulatedAdNetwork& n) { n.watchToEnd(); }, true, true},
      {"closed early", {}, [](engine::SimulatedAdNetwork& n) { n.closeNow(); }, true, false},
      {"played out by itself", {}, {}, true, true},
      {"no fill", [](QXManager& s) { s.qxConfig.AdNetwork.fill = AdFill::Never; }, {}, false, false},
      {"no rewarded unit", [](QXManager& s) { s.qxConfig.RewardedAdUnit.clear(); }, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran = 0;
    // Preset to the opposite, so that only a callback that really ran can give the expected value.
    earnedReward = !c.earned;
    // The counter of shown ads is stored and would add up over the cases; clearing it lets each
    // one expect exactly 1.
    store_.deleteAll();
    AdsManager& ads = bootAds(c.configure);
    EXPECT_EQ(ads.IsRewardBasedVideo(), c.shown);
    EXPECT_EQ(rewarded(ads), c.shown);
    // When no ad can be shown the continuation runs inside the call; otherwise it waits for the
    // close.
    EXPECT_EQ(ran, c.shown ? 0 : 1);
    if (c.shown) {
      seconds(kFrame);
      EXPECT_TRUE(ads.rewardedVisible);
      EXPECT_EQ(world_.time().timeScale(), 0.0f);
      EXPECT_EQ(stored(QXDataManager::REWARDEDS_NB), 1);
      seconds(3.0f);
      EXPECT_EQ(ran, 0);
      if (c.watch) c.watch(*ads.network());
      // Without a watch step the ad must end by itself: 3 s before and 7 s here make up the 10 s
      // length of a rewarded ad.
      seconds(c.watch ? kFrame : 7.0f);
      EXPECT_FALSE(ads.rewardedVisible);
      EXPECT_EQ(world_.time().timeScale(), 1.0f);
    }
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(earnedReward, c.earned);
    world_.destroy(QXManager::instance->gameObject());
    seconds(kFrame);
  }
}

TEST_F(AdsManagerTest, MusicIsPausedWhileAnAdIsRequestedOrShowing) {
  AdsManager& ads = bootAds();
  const Quorvex::Plumory::SoundManager& sound = *QXManager::instance->soundManager();
  rewarded(ads);
  // No frame has run yet, so the request itself pauses the music, before the ad is on screen.
  EXPECT_TRUE(sound.IsMusicPaused());
  seconds(kFrame);
  ads.network()->watchToEnd();
  seconds(kFrame);
  EXPECT_FALSE(sound.IsMusicPaused());
}

TEST_F(AdsManagerTest, ClosingARewardedAdRestartsTheIntervalWhenConfiguredOrOverridden) {
  using Override = AdsManager::RewardedResetDelayOverride;
  struct Case {
    bool configured;
    Override override;
    bool restarts;
  };
  // The configured flag counts only with NoOverride; the last two rows set flag and override
  // against each other, and the override wins.
  const Case cases[] = {
      {false, Override::NoOverride, false},
      {true, Override::NoOverride, true},
      {false, Override::True, true},
      {true, Override::False, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "configured " << c.configured << ", override " << static_cast<int>(c.override));
    AdsManager& ads = bootAds([&](QXManager& s) {
      s.adsManager()->delayInterstitialOverride = 5.0f;
      s.adsManager()->rewardedResetDelayOverride = c.override;
      s.qxConfig.rewardedResetDelay = c.configured;
    });
    interstitial(ads);
    // Six seconds exceed the 5 s override, so the interstitial below would be accepted. A refusal
    // can therefore only come from the rewarded ad having restarted the interval.
    secondsAfterReady(6.0f);
    rewarded(ads);
    seconds(kFrame);
    ads.network()->watchToEnd();
    seconds(kFrame);
    EXPECT_EQ(interstitial(ads), !c.restarts);
    world_.destroy(QXManager::instance->gameObject());
    seconds(kFrame);
  }
}

TEST_F(AdsManagerTest, FailedLoadIsRequestedAgainTwoSecondsLater) {
  AdsManager& ads = bootAds([](QXManager& s) {
    s.qxConfig.AdNetwork.fill = AdFill::Never;
    // With banner and rewarded units removed, the traced requests are those for interstitials
    // alone.
    s.qxConfig.BannerAdUnit.clear();
    s.qxConfig.RewardedAdUnit.clear();
  });
  // The first load was requested at readyAt and failed at readyAt + 1.
  EXPECT_EQ(traced("ad_request"), 1);
  // The load fails 1 s after readyAt and is repeated 2 s later, at 3 s, so there is one request at
  // 2.9 and there are two at 3.1.
  secondsAfterReady(2.9f);
  EXPECT_EQ(traced("ad_request"), 1);
  secondsAfterReady(3.1f);
  EXPECT_EQ(traced("ad_request"), 2);
  // The second load is already under way here and still succeeds, so the fill setting is applied
  // when a load finishes, not when it is requested.
  ads.network()->setFill(AdFill::Always);
  seconds(1.1f);
  EXPECT_TRUE(ads.network()->isReady(AdFormat::Interstitial));
}

TEST_F(AdsManagerTest, FailedDisplayCompletesTheRequestAndLoadsAgain) {
  AdsManager& ads = bootAds([](QXManager& s) {
    s.qxConfig.AdNetwork.displayFailureRate = 1.0f;
    s.adsManager()->delayInterstitialOverride = 0.0f;
  });
  interstitial(ads);
  // The request is accepted because an ad is loaded; the failure comes only in the next frame,
  // when the ad should be displayed.
  EXPECT_TRUE(interstitial(ads));
  seconds(kFrame);
  EXPECT_EQ(ran, 2) << "the interstitial continuation runs";
  EXPECT_FALSE(ads.interstitialVisible);
  EXPECT_TRUE(ads.network()->isLoading(AdFormat::Interstitial));

  earnedReward = true;
  EXPECT_TRUE(rewarded(ads));
  seconds(kFrame);
  EXPECT_EQ(ran, 3);
  EXPECT_FALSE(earnedReward) << "a rewarded ad that never showed earns nothing";
  EXPECT_TRUE(ads.network()->isLoading(AdFormat::Rewarded));

  EXPECT_EQ(world_.time().timeScale(), 1.0f);
  // The counters record ads that were displayed, so failed displays leave them at zero.
  EXPECT_EQ(stored(QXDataManager::INTERSTITIALS_NB), 0);
  EXPECT_EQ(stored(QXDataManager::REWARDEDS_NB), 0);
}

TEST_F(AdsManagerTest, DelayedInterstitialShowsTheAnnouncementUntilItCloses) {
  AdsManager& ads = bootAds([](QXManager& s) { s.adsManager()->delayInterstitialOverride = 0.0f; });
  interstitial(ads);
  EXPECT_TRUE(ads.ShowInterstitial([this] { ++ran; }, 1.0f, false));
  EXPECT_TRUE(ads.IsAnnounceVisible());
  // The announcement lasts 1 s: at 0.9 s there is no ad yet, and at 1.2 s it is showing.
  seconds(0.9f);
  EXPECT_FALSE(ads.interstitialVisible);
  seconds(0.3f);
  EXPECT_TRUE(ads.interstitialVisible);
  ads.network()->closeNow();
  seconds(kFrame);
  EXPECT_FALSE(ads.IsAnnounceVisible());
  EXPECT_EQ(ran, 2);
}

TEST_F(AdsManagerTest, SecondRequestWhileOneIsPendingDoesNotLoseEitherContinuation) {
  AdsManager& ads = bootAds([](QXManager& s) { s.adsManager()->delayInterstitialOverride = 0.0f; });
  interstitial(ads);
  EXPECT_TRUE(ads.ShowInterstitial([this] { ++ran; }, 1.0f, false));
  EXPECT_FALSE(interstitial(ads));
  EXPECT_FALSE(rewarded(ads));
  // The arming request gave 1, and the two refused requests ran their continuations at once,
  // giving 3. The pending one is still held and makes it 4 after the close.
  EXPECT_EQ(ran, 3);
  seconds(1.2f);
  ads.network()->closeNow();
  seconds(kFrame);
  EXPECT_EQ(ran, 4);
}

}  // namespace
}  // namespace services_test
