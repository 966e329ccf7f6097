#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

class AdOverlay;
class QXManager;

// Interstitial, rewarded and banner advertisements over the ad network, with the interstitial
// pacing. While an advertisement covers the game the time scale is 0 and the music is paused.
//
// A request that cannot show an advertisement completes at once: an interstitial runs its
// continuation, a rewarded request runs its continuation with false. When the network fails to
// display an advertisement it was asked to show, the request completes the same way (the
// interstitial continuation runs, the rewarded one gets false) and a new advertisement is loaded.
class AdsManager : public QXBehaviour {
  ENGINE_COMPONENT(AdsManager)

 public:
  enum class RewardedResetDelayOverride { NoOverride = 0, True = 1, False = 2 };
  using RewardedAction = engine::InplaceFunction<void(bool)>;

  // Seconds of real time before a failed load is requested again.
  static constexpr float RETRY_DELAY = 2.0f;

  AdsManager() = default;
  // A copy (template instantiation) starts without network, requests or countdown.
  AdsManager(const AdsManager& other);
  ~AdsManager() override;

  // 0 or more replaces the configured InterstitialInterval.
  float delayInterstitialOverride = -1.0f;
  // True: closing a rewarded ad restarts the interstitial countdown; False: it never does;
  // NoOverride: as the configured rewardedResetDelay says.
  RewardedResetDelayOverride rewardedResetDelayOverride = RewardedResetDelayOverride::NoOverride;
  // The pending continuations of the interstitial and the rewarded request being shown.
  engine::Action aInterstitial;
  RewardedAction aRewarded;
  bool interstitialVisible = false;
  bool rewardedVisible = false;

  // Starts the ad network with the services' configuration; the formats are initialised when it
  // reports ready. Called once by the services object when it starts.
  void Initialize(QXManager& services);

  // Shows an interstitial when one may be shown (see the class comment for when it cannot);
  // `delai` above 0 shows it after that many real seconds, with the announcement visible from
  // the request. Returns whether an advertisement will be shown; `action` runs once either way.
  bool ShowInterstitial(engine::Action action, float delai = -1.0f, bool force = false);
  // Shows a rewarded advertisement; `action` gets whether the reward was earned. Returns whether
  // an advertisement is being shown.
  bool ShowRewarded(RewardedAction action);
  // A rewarded advertisement can be shown now.
  bool IsRewardBasedVideo() const;
  // An interstitial or a rewarded request waits for its advertisement to close, or an
  // advertisement shows: the game is covered from the request on.
  bool IsBusy() const;

  // Real seconds before the next interstitial may show (0 when it may).
  float DelayInterstitial() const;
  // The announcement image of a delayed interstitial.
  bool IsAnnounceVisible() const { return _announceVisible; }
  bool IsInterstitialEnabled() const { return _isEnableInterstitial; }
  bool IsRewardedEnabled() const { return _isEnableRewarded; }
  bool IsBannerEnabled() const { return _isEnableBanner; }
  // The ad network; null before Initialize.
  engine::SimulatedAdNetwork* network() const { return _network.get(); }
  // What the player sees of a showing advertisement (a child of this object); null when the
  // services template has none.
  AdOverlay* overlay() const;

  void update() override;

 private:
  void OnNetworkReady();
  void InitializeBanner();
  void InitializeInterstitial();
  void InitializeRewarded();
  bool IsEnabled(engine::AdFormat format) const;
  void Load(engine::AdFormat format);
  void OnLoaded(engine::AdFormat format);
  void OnLoadFailed(engine::AdFormat format);
  void OnDisplayed(engine::AdFormat format);
  void OnRewarded(engine::AdFormat format);
  void OnClosed(engine::AdFormat format);
  void OnDisplayFailed(engine::AdFormat format);

  // Why an interstitial cannot show now, or empty when it can.
  std::string_view InterstitialRefusal(bool force) const;
  void ShowInterstitialNow();
  void CompleteInterstitial();
  void CompleteRewarded(bool earned);
  bool RewardedResetsDelay() const;
  void RestartInterstitialDelay();
  void CoverGame();
  void UncoverGame();
  void PauseMusic();
  void ResumeMusic();

  bool _canDisplayInterstitial = false;
  bool _isEnableInterstitial = false;
  bool _isEnableRewarded = false;
  bool _isEnableBanner = false;
  float _delayInterstitial = 0.0f;
  double _interstitialDeadline = 0.0;  // real time at which the countdown reaches 0
  bool _finishRewarded = false;
  float _onDisplayTimeScale = 1.0f;
  bool _announceVisible = false;
  bool _interstitialPending = false;
  bool _rewardedPending = false;
  engine::Ref<QXManager> _services;
  engine::Ref<AdOverlay> _overlay;
  std::unique_ptr<engine::SimulatedAdNetwork> _network;
};

}  // namespace Quorvex::Plumory
