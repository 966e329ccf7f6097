#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

// The rating popup of the services, as far as the game depends on it: whether it is showing
// (no interstitial is shown over it).
class RatingManager : public QXBehaviour {
  ENGINE_COMPONENT(RatingManager)

 public:
  void Show();
  void Hide();
  bool IsShowing() const { return _showing; }

 private:
  bool _showing = false;
};

}  // namespace Quorvex::Plumory
