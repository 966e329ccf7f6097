/*
 * Runs the advertisements of the game against a simulated network, from loading to the caller's
 * continuation. Initialize subscribes to the network, whose ready answer enables and loads the
 * formats that have an ad unit. A show request stores the continuation, marks the format pending
 * and pauses the music; the network's answers then drive the rest. A display freezes the game and
 * opens the overlay, while a close undoes both, loads the next advertisement and runs the
 * continuation. Refused and failed requests run it too, so callers can put their next step there.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/services/AdOverlay.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/QXDataManager.h"
#include "game/services/QXManager.h"
#include "game/services/RatingManager.h"
#include "game/services/SoundManager.h"

namespace Quorvex::Plumory {

using engine::AdFormat;

namespace {
void TraceRequest(std::string_view event, std::string_view outcome) {
  engine::Trace::event(event).str("outcome", outcome);
}
}  // namespace

// Copies only the two overrides. The network's subscriptions capture the manager that made them,
// so a copy has to go through Initialize for itself.
AdsManager::AdsManager(const AdsManager& other)
    : QXBehaviour(other),
      delayInterstitialOverride(other.delayInterstitialOverride),
      rewardedResetDelayOverride(other.rewardedResetDelayOverride) {}

AdsManager::~AdsManager() = default;

void AdsManager::Initialize(QXManager& services) {
  // A second call changes nothing; repeating the setup would replace a network that may have an
  // advertisement in progress.
  if (_network != nullptr) return;
  _services = &services;
  _overlay = gameObject().getComponentInChildren<AdOverlay>(true);
  engine::World& w = *world();
  _network = std::make_unique<engine::SimulatedAdNetwork>(w, services.qxConfig.AdNetwork, w.random().next());
  engine::SimulatedAdNetwork& n = *_network;
  // All answers are subscribed before initialize is called, so none is missed even if the network
  // replies at once.
  n.onInitialized.subscribe([this] { OnNetworkReady(); });
  n.onLoaded.subscribe([this](AdFormat f) { OnLoaded(f); });
  n.onLoadFailed.subscribe([this](AdFormat f) { OnLoadFailed(f); });
  n.onDisplayed.subscribe([this](AdFormat f) { OnDisplayed(f); });
  n.onRewarded.subscribe([this](AdFormat f) { OnRewarded(f); });
  n.onClosed.subscribe([this](AdFormat f) { OnClosed(f); });
  n.onDisplayFailed.subscribe([this](AdFormat f) { OnDisplayFailed(f); });
  n.initialize(services.qxConfig.MediationKey);
}

AdOverlay* AdsManager::overlay() const {
  return _overlay.get();
}

// Consent first, then banners, interstitials and rewarded advertisements, in that order.
void AdsManager::OnNetworkReady() {
  const QXConfig& config = _services->qxConfig;
  _network->setUserConsent(config.UserConsent);
  InitializeBanner();
  InitializeInterstitial();
  InitializeRewarded();
}

void AdsManager::InitializeBanner() {
  // An empty ad unit switches the format off, and Load then ignores it. The other two formats
  // follow the same rule.
  _isEnableBanner = !_services->qxConfig.BannerAdUnit.empty();
  engine::Trace::event("ads_format").str("format", "banner").flag("enabled", _isEnableBanner);
  if (_isEnableBanner) Load(AdFormat::Banner);
}

void AdsManager::InitializeInterstitial() {
  _isEnableInterstitial = !_services->qxConfig.InterstitialAdUnit.empty();
  engine::Trace::event("ads_format").str("format", "interstitial").flag("enabled", _isEnableInterstitial);
  if (!_isEnableInterstitial) return;
  // The countdown starts with the format itself, so the first interstitial also waits for the
  // interval unless it is forced.
  RestartInterstitialDelay();
  Load(AdFormat::Interstitial);
}

void AdsManager::InitializeRewarded() {
  _isEnableRewarded = !_services->qxConfig.RewardedAdUnit.empty();
  engine::Trace::event("ads_format").str("format", "rewarded").flag("enabled", _isEnableRewarded);
  if (_isEnableRewarded) Load(AdFormat::Rewarded);
}

bool AdsManager::IsEnabled(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial:
      return _isEnableInterstitial;
    case AdFormat::Rewarded:
      return _isEnableRewarded;
    case AdFormat::Banner:
      return _isEnableBanner;
  }
  return false;
}

void AdsManager::Load(AdFormat format) {
  if (IsEnabled(format)) _network->load(format);
}

void AdsManager::OnLoaded(AdFormat format) {
  // A banner loaded while another is on screen does not trigger a second show.
  if (format == AdFormat::Banner && _services->qxConfig.BannerDisplayOnInit && !_network->isBannerShowing()) {
    _network->show(AdFormat::Banner);
  }
}

void AdsManager::OnLoadFailed(AdFormat format) {
  // Each failure schedules one more attempt, with no limit on their number. The retry goes through
  // Load, which checks again that the format is enabled.
  InvokeCallback(
      RETRY_DELAY, [this, format] { Load(format); }, true);
}

// --- interstitials ---------------------------------------------------------------------------

float AdsManager::DelayInterstitial() const {
  const engine::World* w = world();
  if (w == nullptr) return _delayInterstitial;
  // Computed from the deadline on unscaled time, so the countdown keeps running while the time
  // scale is 0. With a deadline of 130, time 112 gives 18 and time 140 gives 0.
  return static_cast<float>(std::max(0.0, _interstitialDeadline - w->time().unscaledTime()));
}

void AdsManager::update() {
  // Refreshes the stored copy, which DelayInterstitial falls back on when there is no world; once
  // it reaches 0 it stays there until the delay restarts.
  if (_delayInterstitial > 0.0f) _delayInterstitial = DelayInterstitial();
}

void AdsManager::RestartInterstitialDelay() {
  const QXConfig& config = _services->qxConfig;
  _delayInterstitial =
      delayInterstitialOverride >= 0.0f ? delayInterstitialOverride : config.InterstitialInterval;
  _interstitialDeadline = time().unscaledTime() + _delayInterstitial;
}

// Gives the reason for refusing, or an empty view when the interstitial may show. The first
// matching test wins, so its order decides which reason is traced. `force` lifts the countdown
// only; a forced request is still refused when, for example, the rating popup is up or nothing is
// loaded.
std::string_view AdsManager::InterstitialRefusal(bool force) const {
  if (!_canDisplayInterstitial) return "first request";
  if (!_isEnableInterstitial) return "disabled";
  if (DelayInterstitial() > 0.0f && !force) return "countdown";
  const RatingManager* rating = _services ? _services->ratingManager() : nullptr;
  if (rating != nullptr && rating->IsShowing()) return "rating popup";
  if (_interstitialPending || _network->isShowing()) return "another ad is showing";
  if (!_network->isReady(AdFormat::Interstitial)) return "not ready";
  return {};
}

bool AdsManager::ShowInterstitial(engine::Action action, float delai, bool force) {
  _delayInterstitial = DelayInterstitial();
  const std::string_view refusal = InterstitialRefusal(force);
  if (!refusal.empty()) {
    // Any refusal opens this gate, so a request turned down as "first request" lets the next one
    // go on to the remaining tests.
    _canDisplayInterstitial = true;
    TraceRequest("interstitial_skipped", refusal);
    // The continuation runs before the return, so a caller must not run its next step again on
    // false.
    if (action) action();
    return false;
  }
  TraceRequest("interstitial_requested", delai > 0.0f ? "delayed" : "now");
  // The pending mark and the continuation are in place before the network is asked, because
  // OnDisplayFailed completes only a pending request. During a delay the mark also keeps other
  // requests out.
  _interstitialPending = true;
  // A delay of 0 shows at once and still sets the announcement flag; a negative delay shows at
  // once without it.
  _announceVisible = delai >= 0.0f;
  PauseMusic();
  aInterstitial = std::move(action);
  if (delai <= 0.0f) {
    ShowInterstitialNow();
  } else {
    InvokeCallback(
        delai, [this] { ShowInterstitialNow(); }, true);
  }
  return true;
}

void AdsManager::ShowInterstitialNow() {
  _network->show(AdFormat::Interstitial);
}

void AdsManager::CompleteInterstitial() {
  _interstitialPending = false;
  ResumeMusic();
  _announceVisible = false;
  // The continuation may request the next advertisement, which replaces the pending one.
  const engine::Action action = std::move(aInterstitial);
  if (action) action();
}

// --- rewarded advertisements -----------------------------------------------------------------

bool AdsManager::IsRewardBasedVideo() const {
  // The pending flags cover the time between a request and its display, when isShowing alone may
  // not yet tell that an advertisement is on its way.
  return _isEnableRewarded && _network != nullptr && _network->isReady(AdFormat::Rewarded) &&
         !_network->isShowing() && !_rewardedPending && !_interstitialPending;
}

bool AdsManager::IsBusy() const {
  return _interstitialPending || _rewardedPending || (_network != nullptr && _network->isShowing());
}

bool AdsManager::ShowRewarded(RewardedAction action) {
  if (!IsRewardBasedVideo()) {
    // Refused at once: the request in progress, if any, keeps its own continuation.
    TraceRequest("rewarded_skipped", _isEnableRewarded ? "not ready" : "disabled");
    if (action) action(false);
    return false;
  }
  TraceRequest("rewarded_requested", "now");
  aRewarded = std::move(action);
  _rewardedPending = true;
  PauseMusic();
  // Cleared for each request, so a reward granted for an earlier advertisement cannot pay for this
  // one.
  _finishRewarded = false;
  _network->show(AdFormat::Rewarded);
  return true;
}

void AdsManager::CompleteRewarded(bool earned) {
  // The pending mark goes first; otherwise a continuation asking for another rewarded
  // advertisement would be refused.
  _rewardedPending = false;
  ResumeMusic();
  engine::Trace::event("rewarded_result").flag("earned", earned);
  const RewardedAction action = std::move(aRewarded);
  if (action) action(earned);
}

bool AdsManager::RewardedResetsDelay() const {
  switch (rewardedResetDelayOverride) {
    case RewardedResetDelayOverride::True:
      return true;
    case RewardedResetDelayOverride::False:
      return false;
    case RewardedResetDelayOverride::NoOverride:
      return _services->qxConfig.rewardedResetDelay;
  }
  return false;
}

// --- network answers -------------------------------------------------------------------------

void AdsManager::OnDisplayed(AdFormat format) {
  // Banners leave the game running: no freeze, no overlay and no count.
  if (format == AdFormat::Banner) return;
  const bool interstitial = format == AdFormat::Interstitial;
  (interstitial ? interstitialVisible : rewardedVisible) = true;
  CoverGame();
  if (AdOverlay* shown = overlay()) shown->Open(*this, format);
  if (AnalyticsManager* analytics = _services->analyticsManager()) analytics->AdDisplayed(format);
  if (QXDataManager* data = _services->dataManager()) {
    data->Increment(interstitial ? QXDataManager::INTERSTITIALS_NB : QXDataManager::REWARDEDS_NB);
  }
}

void AdsManager::OnRewarded(AdFormat format) {
  if (format != AdFormat::Rewarded) return;
  // Only remembered here; the continuation learns of the reward when the advertisement closes.
  _finishRewarded = true;
  if (AdOverlay* shown = overlay()) shown->OnRewarded();
}

void AdsManager::OnClosed(AdFormat format) {
  if (AdOverlay* shown = overlay(); shown != nullptr && format != AdFormat::Banner) {
    // Closed without the reward granted, a rewarded advertisement reports false here and to its
    // continuation.
    shown->Close(format == AdFormat::Rewarded && _finishRewarded);
  }
  switch (format) {
    case AdFormat::Interstitial:
      interstitialVisible = false;
      // Time runs at its saved scale again before the continuation is called, so a scale the
      // continuation sets is not overwritten.
      UncoverGame();
      Load(AdFormat::Interstitial);
      CompleteInterstitial();
      // Restarted after the continuation, so the new interval counts from the end of that call;
      // inside it, DelayInterstitial still follows the previous deadline.
      RestartInterstitialDelay();
      break;
    case AdFormat::Rewarded:
      rewardedVisible = false;
      UncoverGame();
      Load(AdFormat::Rewarded);
      CompleteRewarded(_finishRewarded);
      if (RewardedResetsDelay()) RestartInterstitialDelay();
      break;
    case AdFormat::Banner:
      break;
  }
}

// The game is covered only on display, so there is nothing to uncover here. The pending checks
// keep a failure that belongs to no request from running a continuation, and the interstitial
// delay is left as it was.
void AdsManager::OnDisplayFailed(AdFormat format) {
  Load(format);
  if (format == AdFormat::Interstitial && _interstitialPending) CompleteInterstitial();
  if (format == AdFormat::Rewarded && _rewardedPending) CompleteRewarded(false);
}

// --- covering the game -----------------------------------------------------------------------

void AdsManager::CoverGame() {
  engine::Time& t = world()->time();
  // The scale is saved rather than assumed to be 1: a game slowed to 0.5 returns to 0.5 after the
  // advertisement.
  _onDisplayTimeScale = t.timeScale();
  t.setTimeScale(0.0f);
  engine::Trace::event("ads_cover").num("saved_time_scale", _onDisplayTimeScale);
}

void AdsManager::UncoverGame() {
  world()->time().setTimeScale(_onDisplayTimeScale);
  engine::Trace::event("ads_uncover").num("time_scale", _onDisplayTimeScale);
}

void AdsManager::PauseMusic() {
  if (SoundManager* sound = _services->soundManager()) sound->PauseMusic();
}

void AdsManager::ResumeMusic() {
  if (SoundManager* sound = _services->soundManager()) sound->ResumeMusic();
}

}  // namespace Quorvex::Plumory
