/*
 * Runs the life of a simulated ad per format, each held in a slot that moves Idle, Loading, Ready,
 * Opening, Showing, Closing and back to Idle. Public calls such as load, show and closeNow mostly
 * change a slot and stamp it with the current frame. The tick in the Input phase then acts on
 * slots stamped on an earlier frame and raises the matching event, so a caller is not answered
 * from inside its own call. Times come from the world's unscaled clock, and chances from one
 * seeded random source shared by fills and display failures.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include <algorithm>

#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr std::array kFormats{AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner};
constexpr std::string_view kNoFill = "no fill";
constexpr std::string_view kNotInitialized = "not initialized";
constexpr std::string_view kNotReady = "not ready";
constexpr std::string_view kBusy = "another ad is showing";
constexpr std::string_view kDisplay = "display failed";

bool fullScreen(AdFormat format) {
  return format != AdFormat::Banner;
}

void traceFailure(AdFormat format, std::string_view reason) {
  Trace::event("ad_failed").str("format", adFormatName(format)).str("reason", reason);
}
}  // namespace

std::string_view adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "";
}

// The world is given a reference to this object here and told to drop it in the destructor, so the
// world must outlive the network.
SimulatedAdNetwork::SimulatedAdNetwork(World& world, const AdNetworkSettings& settings, std::uint32_t seed)
    : world_(world), settings_(settings), random_(seed) {
  world_.addSystem(FramePhase::Input, *this);
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  world_.removeSystem(*this);
}

double SimulatedAdNetwork::now() const {
  return world_.time().unscaledTime();
}

std::int64_t SimulatedAdNetwork::frame() const {
  return world_.time().frameCount();
}

// Strictly earlier: a request stamped on frame 10 is answered on frame 11 at the soonest, even
// with a latency of 0.
bool SimulatedAdNetwork::answerable(std::int64_t since) const {
  return since < frame();
}

void SimulatedAdNetwork::enter(Slot& s, State state) {
  s.state = state;
  s.since = frame();
}

void SimulatedAdNetwork::initialize(std::string_view sdkKey) {
  if (init_ != Init::Off) return;
  init_ = Init::Starting;
  initDue_ = now() + settings_.initLatency;
  initSince_ = frame();
  Trace::event("ad_network_init").str("key", sdkKey);
}

void SimulatedAdNetwork::setUserConsent(bool granted) {
  consent_ = granted;
  Trace::event("ad_consent").flag("granted", granted);
}

// Any state other than Idle swallows the request without an event, so a format has one load in
// flight at most.
void SimulatedAdNetwork::load(AdFormat format) {
  Slot& s = slot(format);
  if (s.state != State::Idle) return;
  Trace::event("ad_request").str("format", adFormatName(format));
  enter(s, State::Loading);
  s.due = now() + settings_.loadLatency;
  // The verdict is fixed at request time: a load made too early still fails after its full
  // latency, even if the network becomes ready meanwhile.
  s.loadFailure = isInitialized() ? std::string_view{} : kNotInitialized;
}

bool SimulatedAdNetwork::isReady(AdFormat format) const {
  return slot(format).state == State::Ready;
}

bool SimulatedAdNetwork::isLoading(AdFormat format) const {
  return slot(format).state == State::Loading;
}

bool SimulatedAdNetwork::show(AdFormat format) {
  Slot& s = slot(format);
  if (s.state != State::Ready) {
    failDisplay(format, kNotReady);
    return false;
  }
  // The refused ad stays Ready and can be shown later. An ad still Opening counts as showing, so
  // two full-screen shows in one frame cannot both succeed.
  if (fullScreen(format) && showingFormat().has_value()) {
    failDisplay(format, kBusy);
    return false;
  }
  if (draw(settings_.displayFailureRate)) {
    // The ad is used up, yet the call returns true: the show was accepted and its failure arrives
    // as an event.
    enter(s, State::Idle);
    failDisplay(format, kDisplay);
    return true;
  }
  enter(s, State::Opening);
  return true;
}

// Holds one pending failure per format; a second one before the report replaces the reason and the
// frame.
void SimulatedAdNetwork::failDisplay(AdFormat format, std::string_view reason) {
  Slot& s = slot(format);
  s.displayFailure = reason;
  s.displayFailureSince = frame();
}

void SimulatedAdNetwork::hideBanner() {
  Slot& s = slot(AdFormat::Banner);
  if (s.state == State::Showing) enter(s, State::Closing);
}

bool SimulatedAdNetwork::isBannerShowing() const {
  const State state = slot(AdFormat::Banner).state;
  return state == State::Showing || state == State::Closing;
}

bool SimulatedAdNetwork::isShowing() const {
  for (const AdFormat format : kFormats) {
    const State state = slot(format).state;
    if (fullScreen(format) && (state == State::Showing || state == State::Closing)) return true;
  }
  return false;
}

// By exclusion this matches Opening, Showing and Closing, one state more than isShowing, which
// starts at Showing. Since show refuses a second full-screen ad, at most one format matches.
std::optional<AdFormat> SimulatedAdNetwork::showingFormat() const {
  for (const AdFormat format : kFormats) {
    const State state = slot(format).state;
    if (fullScreen(format) && state != State::Idle && state != State::Loading && state != State::Ready) {
      return format;
    }
  }
  return std::nullopt;
}

float SimulatedAdNetwork::remaining() const {
  const std::optional<AdFormat> format = showingFormat();
  if (!format || slot(*format).state != State::Showing) return 0.0f;
  // Clamped because an ad that does not close itself stays in Showing after its due time.
  return static_cast<float>(std::max(0.0, slot(*format).due - now()));
}

void SimulatedAdNetwork::closeNow() {
  const std::optional<AdFormat> format = showingFormat();
  if (!format) return;
  Slot& s = slot(*format);
  // Closing skips playOn, so no reward can be earned between this call and the close on a later
  // frame.
  if (s.state == State::Showing) enter(s, State::Closing);
}

void SimulatedAdNetwork::watchToEnd() {
  const std::optional<AdFormat> format = showingFormat();
  if (!format) return;
  Slot& s = slot(*format);
  if (s.state != State::Showing) return;
  // Moving the end to now lets the usual Showing step grant the reward and close; closeAtEnd is
  // forced so this works even where the settings leave finished ads open.
  s.due = now();
  s.closeAtEnd = true;
}

// A rate of 1 always holds and a rate of 0 never does; the source is drawn once either way.
bool SimulatedAdNetwork::draw(float rate) {
  const float value = random_.value();
  return rate >= 1.0f || value < rate;
}

bool SimulatedAdNetwork::fills() {
  switch (settings_.fill) {
    case AdFill::Always:
      return true;
    case AdFill::Never:
      return false;
    case AdFill::Random:
      return random_.chance(settings_.fillRate);
  }
  return false;
}

// Banners get the interstitial length too, without effect, because their due time is not consulted
// while showing or closing.
float SimulatedAdNetwork::lengthOf(AdFormat format) const {
  return format == AdFormat::Rewarded ? settings_.rewardedLength : settings_.interstitialLength;
}

void SimulatedAdNetwork::tick(World&, FramePhase) {
  tickInit();
  for (const AdFormat format : kFormats) tickSlot(format);
}

void SimulatedAdNetwork::tickInit() {
  if (init_ != Init::Starting || !answerable(initSince_) || now() < initDue_) return;
  init_ = Init::Ready;
  Trace::event("ad_network_ready");
  onInitialized.invoke();
}

void SimulatedAdNetwork::tickSlot(AdFormat format) {
  Slot& s = slot(format);
  // Failures are reported apart from the slot's state, since a refused show leaves that state
  // alone. The reason is cleared before the event so that a handler calling show again can record
  // a new one.
  if (!s.displayFailure.empty() && answerable(s.displayFailureSince)) {
    traceFailure(format, s.displayFailure);
    s.displayFailure = {};
    onDisplayFailed.invoke(format);
  }
  // Checked after the failure event: a handler that calls load there stamps the slot with this
  // frame, and the new load waits for a later one.
  if (!answerable(s.since)) return;
  switch (s.state) {
    case State::Loading:
      if (now() >= s.due) finishLoad(format);
      break;
    case State::Opening:
      display(format);
      break;
    case State::Showing:
      if (format != AdFormat::Banner && now() >= s.due) playOn(format);
      break;
    case State::Closing:
      close(format);
      break;
    case State::Idle:
    case State::Ready:
      break;
  }
}

void SimulatedAdNetwork::finishLoad(AdFormat format) {
  Slot& s = slot(format);
  // A stored reason wins, and then no fill is drawn from the random source.
  const std::string_view failure = !s.loadFailure.empty() ? s.loadFailure : (fills() ? "" : kNoFill);
  if (!failure.empty()) {
    // Back to Idle before the event, so a handler may call load again at once.
    enter(s, State::Idle);
    traceFailure(format, failure);
    onLoadFailed.invoke(format);
    return;
  }
  enter(s, State::Ready);
  Trace::event("ad_loaded").str("format", adFormatName(format));
  onLoaded.invoke(format);
}

void SimulatedAdNetwork::display(AdFormat format) {
  Slot& s = slot(format);
  enter(s, State::Showing);
  // Play time counts from the display, not from show: 15 seconds displayed at 100.0 end at 115.0.
  s.due = now() + lengthOf(format);
  s.rewarded = false;
  s.closeAtEnd = settings_.closeAtEnd;
  Trace::event("ad_shown").str("format", adFormatName(format));
  onDisplayed.invoke(format);
}

// The showing ad has played to its end.
void SimulatedAdNetwork::playOn(AdFormat format) {
  Slot& s = slot(format);
  // An ad that stays open after its end comes here on each tick; the mark keeps the reward to one.
  if (format == AdFormat::Rewarded && !s.rewarded) {
    s.rewarded = true;
    Trace::event("ad_rewarded").str("format", adFormatName(format));
    onRewarded.invoke(format);
  }
  // The state is read again because an onRewarded handler may have called closeNow; the close then
  // comes from the Closing step on a later frame.
  if (s.closeAtEnd && s.state == State::Showing) close(format);
}

void SimulatedAdNetwork::close(AdFormat format) {
  Slot& s = slot(format);
  const bool watched = format != AdFormat::Banner && now() >= s.due;
  // Idle before onClosed, so a handler can request the next ad straight away.
  enter(s, State::Idle);
  Trace::event("ad_closed").str("format", adFormatName(format)).flag("watched", watched);
  onClosed.invoke(format);
}

}  // namespace engine
