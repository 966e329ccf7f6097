#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/core/FrameSystem.h"
#include "engine/input/KeyboardProvider.h"
#include "engine/input/OnScreenKeyboard.h"

namespace engine {

// Answers keyboards from a queue of scripted answers, for headless runs and tests: each keyboard
// opened takes the next answer, which arrives in the input phase of a later frame. A keyboard
// opened with no answer queued stays visible. Add it to the world in FramePhase::Input; it
// installs itself as the keyboard provider while it exists.
class ScriptedKeyboardProvider final : public KeyboardProvider, public FrameSystem {
 public:
  struct Answer {
    std::string text;
    // Done confirms, Canceled cancels, LostFocus leaves; Visible only types the text.
    OnScreenKeyboard::Status status = OnScreenKeyboard::Status::Done;
    // Frames the keyboard stays open: the answer comes in the input phase of the frame that many
    // frames after the one that opened it (at least 1).
    int frames = 1;
  };

  ScriptedKeyboardProvider();
  ~ScriptedKeyboardProvider() override;
  ScriptedKeyboardProvider(const ScriptedKeyboardProvider&) = delete;
  ScriptedKeyboardProvider& operator=(const ScriptedKeyboardProvider&) = delete;

  void enqueue(Answer answer) { answers_.push_back(std::move(answer)); }
  std::size_t queuedAnswers() const { return answers_.size(); }
  // Keyboards opened since this provider was created.
  int openedCount() const { return openedCount_; }

  void opened(const std::shared_ptr<OnScreenKeyboard>& keyboard) override;
  void closed(OnScreenKeyboard& keyboard) override;
  void tick(World& world, FramePhase phase) override;

 private:
  std::weak_ptr<OnScreenKeyboard> keyboard_;  // the keyboard waiting for `pending_`
  Answer pending_;
  int framesLeft_ = 0;
  std::deque<Answer> answers_;
  int openedCount_ = 0;
};

}  // namespace engine
