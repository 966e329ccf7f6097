#pragma once

namespace Quorvex {

// What the back gesture (the keyboard's Escape, as a phone's back) does on a screen or on a panel
// over the game. BackKey hands the gesture to the topmost one shown.
class BackHandler {
 public:
  virtual ~BackHandler() = default;

  virtual void OnBack() = 0;
};

}  // namespace Quorvex
