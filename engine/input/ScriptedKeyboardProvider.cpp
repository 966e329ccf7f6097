/*
 * Gives each opened keyboard the next queued answer and counts down input phases until it is
 * delivered. Only one keyboard waits at a time: opening another makes the provider forget the
 * earlier one together with its undelivered answer.
 */
#include "engine/input/ScriptedKeyboardProvider.h"

#include <algorithm>

namespace engine {

ScriptedKeyboardProvider::ScriptedKeyboardProvider() {
  OnScreenKeyboard::setProvider(this);
}

ScriptedKeyboardProvider::~ScriptedKeyboardProvider() {
  if (OnScreenKeyboard::provider() == this) OnScreenKeyboard::setProvider(nullptr);
}

void ScriptedKeyboardProvider::opened(const std::shared_ptr<OnScreenKeyboard>& keyboard) {
  ++openedCount_;
  keyboard_.reset();
  if (answers_.empty()) return;
  keyboard_ = keyboard;
  pending_ = std::move(answers_.front());
  answers_.pop_front();
  framesLeft_ = std::max(pending_.frames, 1);
}

void ScriptedKeyboardProvider::closed(OnScreenKeyboard& keyboard) {
  if (keyboard_.expired() || keyboard_.lock().get() == &keyboard) keyboard_.reset();
}

void ScriptedKeyboardProvider::tick(World&, FramePhase phase) {
  if (phase != FramePhase::Input) return;
  const std::shared_ptr<OnScreenKeyboard> keyboard = keyboard_.lock();
  // With frames = 3 the counter goes 2, 1, 0 and the third tick answers.
  if (keyboard == nullptr || --framesLeft_ > 0) return;
  // Cleared before the calls below, so a keyboard opened in response to them can start its own
  // wait without losing it here.
  keyboard_.reset();
  keyboard->setText(pending_.text);
  switch (pending_.status) {
    case OnScreenKeyboard::Status::Done:
      keyboard->confirm();
      break;
    case OnScreenKeyboard::Status::Canceled:
      keyboard->cancel();
      break;
    case OnScreenKeyboard::Status::LostFocus:
      keyboard->loseFocus();
      break;
    case OnScreenKeyboard::Status::Visible:
      break;
  }
}

}  // namespace engine
