#pragma once

#include <memory>

namespace engine {

class OnScreenKeyboard;

// What shows a text-entry keyboard and answers it: the desktop window (typed text, backspace,
// Return to confirm, Escape to cancel) or a scripted provider in headless runs and tests. It
// types into the keyboard and closes it with the keyboard's own typing model, so every provider
// applies the same rules (line breaks, character limit). Install one with
// OnScreenKeyboard::setProvider and uninstall it before destroying it.
class KeyboardProvider {
 public:
  virtual ~KeyboardProvider() = default;

  // A keyboard has just been opened and is visible; the provider may keep it to answer later.
  virtual void opened(const std::shared_ptr<OnScreenKeyboard>& keyboard) = 0;
  // A keyboard it opened has closed (confirmed, cancelled or lost the focus), by whomever.
  virtual void closed(OnScreenKeyboard& keyboard) = 0;
};

}  // namespace engine
