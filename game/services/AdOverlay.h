#pragma once

#include <string_view>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/Ref.h"
#include "game/core/BackHandler.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Quorvex::Plumory {

class AdsManager;

// What the player sees while an interstitial or a rewarded advertisement plays: a full-screen
// panel over everything, marked as an advertisement, counting down the seconds of real time the
// advertisement still plays, then offering a close button. Closing is possible only once the
// countdown has run out (for a rewarded advertisement, once the reward is granted); the
// advertisement network may still dismiss it earlier, which earns nothing.
//
// The ads manager opens and closes it as the network reports the advertisement displayed and
// closed. Traced as "ad_overlay_shown", "ad_countdown_done" and "ad_overlay_closed" (with whether
// the reward was earned and who closed it: "player", "network" or "quit"). The back gesture
// presses the close button once it is offered, and does nothing before.
class AdOverlay : public QXBehaviour, public BackHandler {
  ENGINE_COMPONENT(AdOverlay)

 public:
  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;
  void onApplicationQuit() override;

  // The network displayed an advertisement of `format` (interstitial or rewarded).
  void Open(AdsManager& ads, engine::AdFormat format);
  // The network granted the reward of the rewarded advertisement being shown.
  void OnRewarded();
  // The network closed the advertisement; `rewarded` tells whether its reward was earned.
  void Close(bool rewarded);
  void OnBack() override;

  bool IsOpen() const { return _open; }
  bool IsCountdownDone() const { return _countdownDone; }
  // Whole seconds left on the countdown (rounded up), 0 once it is done.
  int SecondsLeft() const;

  // The countdown number, the line that tells a rewarded advertisement pays at its end, the
  // close button.
  engine::Ref<engine::Text> tCountdown;
  engine::Ref<engine::GameObject> rewardHint;
  engine::Ref<engine::Button> bClose;

 private:
  void OnCloseClicked();
  void FinishCountdown();
  void ShowSeconds(int seconds);
  void TraceClosed(bool rewarded, std::string_view closedBy) const;

  engine::Ref<AdsManager> _ads;
  engine::AdFormat _format = engine::AdFormat::Interstitial;
  double _deadline = 0.0;  // real time at which the countdown reaches 0
  bool _open = false;
  bool _rewardGranted = false;
  bool _countdownDone = false;
  bool _closeRequested = false;
  int _shownSeconds = -1;
};

}  // namespace Quorvex::Plumory
