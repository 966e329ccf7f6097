#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Random.h"

namespace engine {

enum class AdFormat { Interstitial, Rewarded, Banner };
// "interstitial", "rewarded", "banner".
std::string_view adFormatName(AdFormat format);

// How the network answers loads: drawn against its fill rate, or always / never filled.
enum class AdFill { Random, Always, Never };

struct AdNetworkSettings {
  float initLatency = 0.5f;  // seconds of real time until the network reports ready
  float loadLatency = 1.0f;  // seconds of real time until a load completes
  float fillRate = 1.0f;     // chance that a load fills, with AdFill::Random
  AdFill fill = AdFill::Random;
  float displayFailureRate = 0.0f;  // chance that showing a loaded ad fails
  float interstitialLength = 5.0f;  // seconds of real time an interstitial plays
  float rewardedLength = 15.0f;     // seconds of real time a rewarded ad plays to earn its reward
  bool closeAtEnd = true;           // an ad that played to its end closes itself
};

// A built-in advertisement network that answers like a real one, on the world's unscaled clock:
// initialise, load a format (filled or not after a latency), show it (displayed, for a rewarded
// ad rewarded once it has played to its end, closed), or fail to display. Interstitial and
// rewarded ads cover the game as a full-screen overlay with a countdown, which a player may close
// early; banners sit below the game until hidden.
//
// It ticks in the Input phase of the world it is made for, and every answer arrives there as an
// event, on a frame later than the request that caused it.
class SimulatedAdNetwork final : public FrameSystem {
 public:
  SimulatedAdNetwork(World& world, const AdNetworkSettings& settings, std::uint32_t seed);
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  // Starts the network; onInitialized follows after the initialisation latency.
  void initialize(std::string_view sdkKey);
  bool isInitialized() const { return init_ == Init::Ready; }
  void setUserConsent(bool granted);
  bool userConsent() const { return consent_; }

  // Requests an ad of `format` when none is loading, ready or showing; onLoaded or onLoadFailed
  // follows. A load before the network is ready fails.
  void load(AdFormat format);
  bool isReady(AdFormat format) const;
  bool isLoading(AdFormat format) const;
  // Shows the loaded ad of `format`: onDisplayed follows, or onDisplayFailed (then the ad is
  // used up). False, with onDisplayFailed to follow, when none is ready or another full-screen ad
  // is showing.
  bool show(AdFormat format);
  void hideBanner();
  bool isBannerShowing() const;

  // The full-screen overlay, from the frame an ad is displayed to the frame it is closed.
  bool isShowing() const;
  std::optional<AdFormat> showingFormat() const;
  // Seconds of real time the showing ad still plays; 0 when none is showing.
  float remaining() const;
  // The player closes the showing ad now: a rewarded ad closed before its end earns nothing.
  void closeNow();
  // The showing ad plays to its end at once: its reward, then its close, arrive on the next frame.
  void watchToEnd();

  void setFill(AdFill fill) { settings_.fill = fill; }
  const AdNetworkSettings& settings() const { return settings_; }

  Event<> onInitialized;
  Event<AdFormat> onLoaded;
  Event<AdFormat> onLoadFailed;
  Event<AdFormat> onDisplayed;
  Event<AdFormat> onDisplayFailed;
  Event<AdFormat> onRewarded;
  Event<AdFormat> onClosed;

  void tick(World& world, FramePhase phase) override;

 private:
  enum class Init { Off, Starting, Ready };
  enum class State { Idle, Loading, Ready, Opening, Showing, Closing };

  struct Slot {
    State state = State::Idle;
    std::int64_t since = 0;           // frame in which the slot entered its state
    double due = 0.0;                 // Loading: when the load completes; Showing: when the ad has played
    std::string_view loadFailure;     // Loading: why the load will fail, empty when it may fill
    std::string_view displayFailure;  // a display failure to report, empty when none
    std::int64_t displayFailureSince = 0;
    bool rewarded = false;
    bool closeAtEnd = false;
  };

  Slot& slot(AdFormat format) { return slots_[static_cast<std::size_t>(format)]; }
  const Slot& slot(AdFormat format) const { return slots_[static_cast<std::size_t>(format)]; }
  double now() const;
  std::int64_t frame() const;
  void enter(Slot& s, State state);
  // True when something requested before this frame may be answered now.
  bool answerable(std::int64_t since) const;
  bool draw(float rate);
  bool fills();
  float lengthOf(AdFormat format) const;
  void failDisplay(AdFormat format, std::string_view reason);

  void tickInit();
  void tickSlot(AdFormat format);
  void finishLoad(AdFormat format);
  void display(AdFormat format);
  void playOn(AdFormat format);
  void close(AdFormat format);

  World& world_;
  AdNetworkSettings settings_;
  Random random_;
  std::array<Slot, 3> slots_{};
  Init init_ = Init::Off;
  double initDue_ = 0.0;
  std::int64_t initSince_ = 0;
  bool consent_ = false;
};

}  // namespace engine
