/*
 * Covers the game while an advertisement plays, with a countdown that gives way to a close button.
 * Open turns the network's remaining play time into a deadline, update redraws the seconds against
 * it, and FinishCountdown swaps the number for the button. A click only asks the network to close;
 * the panel goes down when the ads manager passes the network's answer to Close. The _open flag
 * ties these steps together: outside an Open and Close pair, updates, clicks and closes do
 * nothing.
 */
#include "game/services/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"

namespace Quorvex::Plumory {

void AdOverlay::reflect(engine::FieldVisitor& visitor) {
  visitor.field("tCountdown", tCountdown, "Text");
  visitor.field("rewardHint", rewardHint, "GameObject");
  visitor.field("bClose", bClose, "Button");
}

void AdOverlay::awake() {
  QXBehaviour::awake();
  if (engine::Button* close = bClose.get()) close->onClick.subscribe([this] { OnCloseClicked(); });
}

void AdOverlay::Open(AdsManager& ads, engine::AdFormat format) {
  engine::SimulatedAdNetwork* network = ads.network();
  if (network == nullptr) return;
  _ads = &ads;
  // The panel is reused, so every flag of the previous advertisement is reset here; a leftover
  // _countdownDone would stop update from counting.
  _format = format;
  _deadline = time().unscaledTime() + network->remaining();
  _open = true;
  _rewardGranted = false;
  _countdownDone = false;
  _closeRequested = false;
  // No countdown value is negative, so -1 makes the ShowSeconds call below write the text even if
  // the number matches the last one shown.
  _shownSeconds = -1;
  gameObject().setActive(true);
  if (engine::GameObject* hint = rewardHint.get()) hint->setActive(format == engine::AdFormat::Rewarded);
  if (engine::Button* close = bClose.get()) close->gameObject().setActive(false);
  if (engine::Text* countdown = tCountdown.get()) countdown->gameObject().setActive(true);
  ShowSeconds(SecondsLeft());
  engine::Trace::event("ad_overlay_shown")
      .str("format", engine::adFormatName(format))
      .integer("seconds", SecondsLeft());
}

int AdOverlay::SecondsLeft() const {
  if (!_open || _countdownDone) return 0;
  const double left = _deadline - time().unscaledTime();
  // With 4.2 seconds left this gives 5, so 0 appears only at the deadline itself.
  return left > 0.0 ? static_cast<int>(std::ceil(left)) : 0;
}

void AdOverlay::OnRewarded() {
  _rewardGranted = true;
}

// Runs on real time: the game behind the advertisement is frozen by a time scale of 0.
void AdOverlay::update() {
  if (!_open || _countdownDone) return;
  const bool ended = time().unscaledTime() >= _deadline;
  // Formats other than rewarded have nothing to earn, so for them the deadline alone ends the
  // countdown.
  const bool earned = _format != engine::AdFormat::Rewarded || _rewardGranted;
  if (ended && earned) {
    FinishCountdown();
    return;
  }
  // When the deadline passes before the reward arrives, the number holds at 1 rather than showing
  // 0 without a close button.
  ShowSeconds(std::max(SecondsLeft(), 1));
}

void AdOverlay::FinishCountdown() {
  _countdownDone = true;
  if (engine::Text* countdown = tCountdown.get()) countdown->gameObject().setActive(false);
  if (engine::Button* close = bClose.get()) close->gameObject().setActive(true);
  engine::Trace::event("ad_countdown_done").str("format", engine::adFormatName(_format));
}

void AdOverlay::ShowSeconds(int seconds) {
  if (seconds == _shownSeconds) return;
  _shownSeconds = seconds;
  if (engine::Text* countdown = tCountdown.get()) countdown->text = std::to_string(seconds);
}

void AdOverlay::OnCloseClicked() {
  AdsManager* ads = _ads.get();
  if (!_open || !_countdownDone || _closeRequested || ads == nullptr || ads->network() == nullptr) return;
  // Set before the request so that Close reports "player" even if the network answers within the
  // call, and so that a second click is dropped.
  _closeRequested = true;
  ads->network()->closeNow();
}

void AdOverlay::OnBack() {
  if (engine::Button* close = bClose.get()) close->click();
}

void AdOverlay::Close(bool rewarded) {
  if (!_open) return;
  _open = false;
  TraceClosed(rewarded, _closeRequested ? "player" : "network");
  gameObject().setActive(false);
}

// Leaving the application while an advertisement plays earns nothing: the close never arrives.
void AdOverlay::onApplicationQuit() {
  QXBehaviour::onApplicationQuit();
  if (!_open) return;
  // Clearing the flag keeps a later Close from tracing a second end.
  _open = false;
  TraceClosed(false, "quit");
}

void AdOverlay::TraceClosed(bool rewarded, std::string_view closedBy) const {
  engine::Trace::event("ad_overlay_closed")
      .str("format", engine::adFormatName(_format))
      .flag("rewarded", rewarded)
      .str("closedBy", closedBy);
}

}  // namespace Quorvex::Plumory
