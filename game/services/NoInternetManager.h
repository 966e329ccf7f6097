#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

class OfflinePanel;

// The blocking offline notice: visible while the device reports no network reachability. What
// the player sees is the OfflinePanel below this object, when there is one.
class NoInternetManager : public QXBehaviour {
  ENGINE_COMPONENT(NoInternetManager)

 public:
  // Seconds of real time between two questions to the system while reachability is detected
  // (a forced answer is read on every check).
  float recheckInterval = 1.0f;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  // Shows the notice while offline and hides it otherwise; called every frame by the home menu.
  void CheckInternet();
  // The panel's retry button: asks the system now, whatever the interval; traced as
  // "offline_retry" with the answer.
  void Retry();
  bool IsVisible() const { return _visible; }

 private:
  void Check(std::string_view cause);

  bool _visible = false;
  bool _checked = false;
  double _nextCheck = 0.0;
  engine::Ref<OfflinePanel> _panel;
};

}  // namespace Quorvex::Plumory
