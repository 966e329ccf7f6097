#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

// The blocking offline notice: visible while the device reports no network reachability.
class NoInternetManager : public QXBehaviour {
  ENGINE_COMPONENT(NoInternetManager)

 public:
  // Seconds of real time between two questions to the system while reachability is detected
  // (a forced answer is read on every check).
  float recheckInterval = 1.0f;

  void reflect(engine::FieldVisitor& visitor) override;

  // Shows the notice while offline and hides it otherwise; called every frame by the home menu.
  void CheckInternet();
  bool IsVisible() const { return _visible; }

 private:
  bool _visible = false;
  bool _checked = false;
  double _nextCheck = 0.0;
};

}  // namespace Quorvex::Plumory
