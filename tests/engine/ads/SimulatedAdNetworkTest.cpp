/*
 * Drives a simulated ad network frame by frame through a World and compares the answers it gives,
 * in their order, with an expected list. A test builds a network with short latencies, brings it
 * to the state it needs, makes a request and steps the world, because a show is answered in a
 * later step and not inside the call. Initialisation has to finish before a load can succeed, and
 * a load before an ad can be displayed. The fixture's helpers share the world, the network and the
 * log of answers.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace {

using engine::AdFill;
using engine::AdFormat;
using engine::AdNetworkSettings;
using engine::SimulatedAdNetwork;

// The latencies and lengths below are multiples of this step, so tests can count whole frames: the
// 0.2 s initialisation takes two and the 0.5 s load takes five.
constexpr float kFrame = 0.1f;

// Filling every request keeps the loads predictable. closeAtEnd keeps its default, on which the
// tests that expect an ad to close by itself depend.
AdNetworkSettings quickSettings() {
  AdNetworkSettings s;
  s.initLatency = 0.2f;
  s.loadLatency = 0.5f;
  s.fill = AdFill::Always;
  s.interstitialLength = 2.0f;
  s.rewardedLength = 3.0f;
  return s;
}

// Records every answer of the network as "event:format".
class SimulatedAdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Trace::openMemory(); }
  void TearDown() override { engine::Trace::close(); }

  // Each call replaces the network, so a reference from an earlier call is no longer valid. The
  // fixed seed makes the random draws repeat from one network to the next. The log is not cleared
  // here, so a test that builds several networks must do that itself.
  SimulatedAdNetwork& network(const AdNetworkSettings& settings = quickSettings()) {
    network_ = std::make_unique<SimulatedAdNetwork>(world_, settings, 7);
    SimulatedAdNetwork& n = *network_;
    n.onInitialized.subscribe([this] { events_.push_back("initialized"); });
    record(n.onLoaded, "loaded");
    record(n.onLoadFailed, "load_failed");
    record(n.onDisplayed, "displayed");
    record(n.onDisplayFailed, "display_failed");
    record(n.onRewarded, "rewarded");
    record(n.onClosed, "closed");
    return n;
  }
  // A network that is initialised and holds a loaded ad of `format`.
  SimulatedAdNetwork& readyWith(AdFormat format, const AdNetworkSettings& settings = quickSettings()) {
    SimulatedAdNetwork& n = network(settings);
    n.initialize("key");
    // Each wait is one frame longer than the latency it covers, 0.3 s for 0.2 and 0.6 s for 0.5.
    // Clearing the log afterwards leaves a test only the answers to its own requests.
    seconds(0.3f);
    n.load(format);
    seconds(0.6f);
    events_.clear();
    return n;
  }
  void record(engine::Event<AdFormat>& event, std::string name) {
    // The name is captured by value because the handler is called long after this method has
    // returned.
    event.subscribe(
        [this, name](AdFormat f) { events_.push_back(name + ":" + std::string(adFormatName(f))); });
  }
  void seconds(float s) {
    // Repeated sums of 0.1f can end just short of s, and without the tolerance that would run one
    // frame too many. With it, seconds(0.3f) makes three steps. A length between two frames is
    // rounded up, so 0.25 would make three as well.
    for (float t = 0.0f; t < s - 1e-4f; t += kFrame) world_.step(kFrame);
  }

  // Declared before the network, so it is destroyed after it and the network never outlives the
  // world it was given.
  engine::World world_;
  std::unique_ptr<SimulatedAdNetwork> network_;
  std::vector<std::string> events_;
};

TEST_F(SimulatedAdNetworkTest, InitialisesAndLoadsAfterTheirLatencies) {
  SimulatedAdNetwork& n = network();
  n.initialize("key");
  // One frame covers half of the 0.2 s latency and the second completes it. The load below is
  // tested at the same edge: four frames are too few for 0.5 s and the fifth is enough.
  seconds(0.1f);
  EXPECT_FALSE(n.isInitialized());
  seconds(0.1f);
  EXPECT_TRUE(n.isInitialized());

  n.load(AdFormat::Interstitial);
  EXPECT_TRUE(n.isLoading(AdFormat::Interstitial));
  seconds(0.4f);
  EXPECT_FALSE(n.isReady(AdFormat::Interstitial));
  seconds(0.1f);
  EXPECT_TRUE(n.isReady(AdFormat::Interstitial));
  EXPECT_EQ(events_, (std::vector<std::string>{"initialized", "loaded:interstitial"}));
}

TEST_F(SimulatedAdNetworkTest, LoadsRunOnRealTimeWhileTheGameIsFrozen) {
  SimulatedAdNetwork& n = network();
  // Scaled time stands still from here on while the world is still stepped, so the latencies can
  // only run out if they are counted in unscaled time.
  world_.time().setTimeScale(0.0f);
  n.initialize("key");
  seconds(0.3f);
  n.load(AdFormat::Rewarded);
  seconds(0.6f);
  EXPECT_TRUE(n.isReady(AdFormat::Rewarded));
}

TEST_F(SimulatedAdNetworkTest, LoadFailures) {
  struct Case {
    const char* name;
    AdFill fill;
    float fillRate;
    bool initialise;
  };
  const Case cases[] = {
      {"never filled", AdFill::Never, 1.0f, true},
      {"fill rate 0", AdFill::Random, 0.0f, true},
      {"before the network is ready", AdFill::Always, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log outlives the network of the previous case, whose answers would otherwise still be in
    // it.
    events_.clear();
    AdNetworkSettings settings = quickSettings();
    settings.fill = c.fill;
    settings.fillRate = c.fillRate;
    SimulatedAdNetwork& n = network(settings);
    if (c.initialise) n.initialize("key");
    seconds(0.3f);
    n.load(AdFormat::Interstitial);
    seconds(0.6f);
    EXPECT_FALSE(n.isReady(AdFormat::Interstitial));
    // Only the last answer is compared, because the first two cases also log \"initialized\" and
    // the third does not.
    EXPECT_EQ(events_.back(), "load_failed:interstitial");
    // A failed load may be requested again.
    n.load(AdFormat::Interstitial);
    EXPECT_TRUE(n.isLoading(AdFormat::Interstitial));
  }
}

TEST_F(SimulatedAdNetworkTest, FillRateIsDrawnFromTheSeededSource) {
  AdNetworkSettings settings = quickSettings();
  settings.fill = AdFill::Random;
  settings.fillRate = 0.5f;
  // Each call starts a new network with the same seed and asks for 16 banners, writing 1 for a
  // filled request and 0 for a failed one.
  auto fillsOf = [&] {
    std::string pattern;
    SimulatedAdNetwork& n = network(settings);
    n.initialize("key");
    seconds(0.3f);
    for (int i = 0; i < 16; ++i) {
      n.load(AdFormat::Banner);
      seconds(0.6f);
      pattern += n.isReady(AdFormat::Banner) ? '1' : '0';
      // A filled banner is shown and hidden again so that the next round asks for a new ad instead
      // of still holding this one.
      if (n.isReady(AdFormat::Banner)) {
        n.show(AdFormat::Banner);
        seconds(0.1f);
        n.hideBanner();
        seconds(0.1f);
      }
    }
    return pattern;
  };
  const std::string first = fillsOf();
  EXPECT_EQ(fillsOf(), first);
  // Two equal patterns alone would prove little, since a network that ignored the rate would give
  // all ones or all zeros twice. Both digits must occur.
  EXPECT_NE(first.find('0'), std::string::npos);
  EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(SimulatedAdNetworkTest, RewardedWatchedToItsEndIsRewardedThenClosed) {
  SimulatedAdNetwork& n = readyWith(AdFormat::Rewarded);
  ASSERT_TRUE(n.show(AdFormat::Rewarded));
  // An accepted show only takes effect in the next step. That step leaves the full 3.0 s
  // remaining, so the length starts to run down one frame later.
  EXPECT_FALSE(n.isShowing());
  seconds(0.1f);
  EXPECT_TRUE(n.isShowing());
  EXPECT_EQ(n.showingFormat(), AdFormat::Rewarded);
  EXPECT_FLOAT_EQ(n.remaining(), 3.0f);
  seconds(2.9f);
  EXPECT_NEAR(n.remaining(), 0.1f, 1e-3f);
  EXPECT_EQ(events_, (std::vector<std::string>{"displayed:rewarded"}));
  // The last 0.1 s runs out in this step, which gives both the reward and the closing, with the
  // reward first.
  seconds(0.1f);
  EXPECT_FALSE(n.isShowing());
  EXPECT_EQ(events_,
            (std::vector<std::string>{"displayed:rewarded", "rewarded:rewarded", "closed:rewarded"}));
}

TEST_F(SimulatedAdNetworkTest, ClosedEarlyEarnsNothing) {
  SimulatedAdNetwork& n = readyWith(AdFormat::Rewarded);
  n.show(AdFormat::Rewarded);
  // One frame displays the ad and nine run it down, so about 0.9 s of the 3.0 s have been watched
  // when it is closed.
  seconds(1.0f);
  n.closeNow();
  seconds(0.1f);
  EXPECT_FALSE(n.isShowing());
  EXPECT_EQ(events_, (std::vector<std::string>{"displayed:rewarded", "closed:rewarded"}));
}

TEST_F(SimulatedAdNetworkTest, WatchToEndRewardsAndClosesOnTheNextFrame) {
  AdNetworkSettings settings = quickSettings();
  // With closing at the end switched off, the closing seen below can only come from watchToEnd.
  // That call sets the remaining time to zero at once but leaves its events to the next step.
  settings.closeAtEnd = false;
  SimulatedAdNetwork& n = readyWith(AdFormat::Rewarded, settings);
  n.show(AdFormat::Rewarded);
  seconds(0.1f);
  n.watchToEnd();
  EXPECT_EQ(n.remaining(), 0.0f);
  EXPECT_EQ(events_.size(), 1u);
  seconds(0.1f);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"displayed:rewarded", "rewarded:rewarded", "closed:rewarded"}));
}

TEST_F(SimulatedAdNetworkTest, WithoutCloseAtEndTheOverlayWaitsForThePlayer) {
  AdNetworkSettings settings = quickSettings();
  settings.closeAtEnd = false;
  SimulatedAdNetwork& n = readyWith(AdFormat::Rewarded, settings);
  n.show(AdFormat::Rewarded);
  // This runs well past the 3.0 s length, to show that the remaining time stops at zero and the ad
  // stays up. The log is compared only after the closing, so the test does not settle in which
  // frame the reward came.
  seconds(5.0f);
  EXPECT_TRUE(n.isShowing());
  EXPECT_EQ(n.remaining(), 0.0f);
  n.closeNow();
  seconds(0.1f);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"displayed:rewarded", "rewarded:rewarded", "closed:rewarded"}));
}

TEST_F(SimulatedAdNetworkTest, InterstitialClosesAtItsEndWithoutReward) {
  SimulatedAdNetwork& n = readyWith(AdFormat::Interstitial);
  n.show(AdFormat::Interstitial);
  // One frame to display the ad and twenty for its 2.0 s length. Afterwards the ad is used up and
  // a new one has to be loaded.
  seconds(2.1f);
  EXPECT_EQ(events_, (std::vector<std::string>{"displayed:interstitial", "closed:interstitial"}));
  EXPECT_FALSE(n.isReady(AdFormat::Interstitial));
}

// A show with nothing loaded is refused at once, while a display that fails later is accepted
// first. Both are answered by the same event in the next step, so a caller may wait for the event
// whatever show returned.
TEST_F(SimulatedAdNetworkTest, DisplayFailures) {
  struct Case {
    const char* name;
    bool load;
    float failureRate;
    bool accepted;
  };
  const Case cases[] = {
      {"nothing loaded", false, 0.0f, false},
      {"display fails", true, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdNetworkSettings settings = quickSettings();
    settings.displayFailureRate = c.failureRate;
    SimulatedAdNetwork& n = c.load ? readyWith(AdFormat::Interstitial, settings) : network(settings);
    events_.clear();
    EXPECT_EQ(n.show(AdFormat::Interstitial), c.accepted);
    EXPECT_TRUE(events_.empty());
    seconds(0.1f);
    EXPECT_EQ(events_, (std::vector<std::string>{"display_failed:interstitial"}));
    EXPECT_FALSE(n.isShowing());
    EXPECT_FALSE(n.isReady(AdFormat::Interstitial));
  }
}

TEST_F(SimulatedAdNetworkTest, OneFullScreenAdAtATime) {
  SimulatedAdNetwork& n = readyWith(AdFormat::Interstitial);
  n.load(AdFormat::Rewarded);
  seconds(0.6f);
  events_.clear();
  n.show(AdFormat::Interstitial);
  // The interstitial is only pending here, not yet displayed, and already blocks a second ad. The
  // refusal does not use up the rewarded ad, which is still ready at the end.
  EXPECT_FALSE(n.show(AdFormat::Rewarded));
  seconds(0.1f);
  EXPECT_EQ(events_, (std::vector<std::string>{"displayed:interstitial", "display_failed:rewarded"}));
  EXPECT_TRUE(n.isReady(AdFormat::Rewarded));
}

TEST_F(SimulatedAdNetworkTest, BannerStaysUntilHiddenAndIsNoOverlay) {
  SimulatedAdNetwork& n = readyWith(AdFormat::Banner);
  n.show(AdFormat::Banner);
  // Far longer than either full-screen length, so a banner that ran on a timer would have closed
  // by now. isShowing speaks only of full-screen ads and stays false.
  seconds(30.0f);
  EXPECT_TRUE(n.isBannerShowing());
  EXPECT_FALSE(n.isShowing());
  n.hideBanner();
  seconds(0.1f);
  EXPECT_FALSE(n.isBannerShowing());
  EXPECT_EQ(events_, (std::vector<std::string>{"displayed:banner", "closed:banner"}));
}

TEST_F(SimulatedAdNetworkTest, AnswerToARequestMadeInsideAnAnswerWaitsForALaterFrame) {
  AdNetworkSettings settings = quickSettings();
  // Without a latency the reload could be answered in the very step that closed the ad. The test
  // demands the next frame, which keeps a handler that requests again from looping within one
  // step.
  settings.loadLatency = 0.0f;
  SimulatedAdNetwork& n = readyWith(AdFormat::Interstitial, settings);
  std::int64_t closedFrame = 0;
  std::int64_t reloadedFrame = 0;
  n.onClosed.subscribe([&](AdFormat) {
    closedFrame = world_.time().frameCount();
    n.load(AdFormat::Interstitial);
  });
  // Subscribed after readyWith, so the first load is not recorded and only the reload sets the
  // frame.
  n.onLoaded.subscribe([&](AdFormat) { reloadedFrame = world_.time().frameCount(); });
  n.show(AdFormat::Interstitial);
  seconds(0.1f);
  n.closeNow();
  seconds(0.3f);
  ASSERT_GT(closedFrame, 0);
  EXPECT_EQ(reloadedFrame, closedFrame + 1);
}

TEST_F(SimulatedAdNetworkTest, TracesEveryStepWithItsFormat) {
  SimulatedAdNetwork& n = readyWith(AdFormat::Rewarded);
  n.show(AdFormat::Rewarded);
  seconds(3.1f);
  n.load(AdFormat::Interstitial);
  // The request has already been made when the fill changes, yet it is expected to fail: the fill
  // is decided when the load is answered, not when it is asked for.
  n.setFill(AdFill::Never);
  seconds(0.6f);
  std::vector<std::string> seen;
  for (const std::string& line : engine::Trace::lines()) {
    for (const char* ev : {"ad_request", "ad_loaded", "ad_shown", "ad_rewarded", "ad_closed", "ad_failed"}) {
      if (line.find(std::string("\"ev\":\"") + ev + "\"") != std::string::npos) {
        // A line without the rewarded format counts as interstitial, which is enough here because
        // the test uses just these two formats.
        const bool rewarded = line.find("\"format\":\"rewarded\"") != std::string::npos;
        seen.push_back(std::string(ev) + (rewarded ? ":rewarded" : ":interstitial"));
      }
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"ad_request:rewarded", "ad_loaded:rewarded", "ad_shown:rewarded",
                                            "ad_rewarded:rewarded", "ad_closed:rewarded",
                                            "ad_request:interstitial", "ad_failed:interstitial"}));
}

}  // namespace
