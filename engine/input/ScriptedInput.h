#pragma once

#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

#include "engine/core/FrameSystem.h"
#include "engine/input/InputScript.h"

namespace engine {

class Input;
class Time;

// Plays an InputScript into an Input: in the Input phase of every frame it feeds the actions
// that are due, in the order they are written, so the Input turns them into that frame's state.
// An action due at frame N is seen by the game in frame N (as the world counts frames, from 1);
// one due at time T in the first frame whose unscaled time reaches T. A tap presses in the frame
// it is due and releases in the next. A drag presses at its start point, moves on a straight line
// every frame and releases at its end point once its duration has passed. Script finger n is the
// input's finger n - 1 (the first is Input::kFirstFinger); a tap or drag due while a drag of its
// finger runs waits for it to end (and the actions after it wait too), while other fingers go on.
// A tap on an element asks the locator where the element's centre is, when the tap is due; an
// element it cannot find is reported (trace "script_tap_missing" and a log line) and skipped.
// It registers itself with the world's Input phase on construction: construct it before the
// Input is added, so the Input sees the fed events in the same frame.
class ScriptedInput final : public FrameSystem {
 public:
  // The window-pixel centre of the named element, or none when it is not on screen.
  using Locator = std::function<std::optional<glm::vec2>(std::string_view name)>;

  ScriptedInput(World& world, Input& input, InputScript script, Locator locator = {});
  ~ScriptedInput() override;
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  void setLocator(Locator locator) { locator_ = std::move(locator); }
  // Every action has been played (and the last drag has ended).
  bool finished() const;
  // Actions played so far.
  std::size_t playedCount() const { return next_; }

  void tick(World& world, FramePhase phase) override;

 private:
  struct Drag {
    int finger = 1;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    float duration = 0.0f;
    double start = 0.0;
    bool active = false;
  };

  bool due(const InputScript::Action& action, const Time& time) const;
  void play(const InputScript::Action& action, const Time& time);
  void tap(glm::vec2 point, int finger);
  void tapElement(const InputScript::Action& action);
  void followDrags(const Time& time);
  // Some drag is under way.
  bool dragging() const;
  // Whether the action's finger is still busy with a drag.
  bool waits(const InputScript::Action& action) const;

  World& world_;
  Input& input_;
  InputScript script_;
  Locator locator_;
  std::size_t next_ = 0;
  std::array<Drag, InputScript::kFingers> drags_{};  // by finger, from 1
  bool reportedDone_ = false;
};

}  // namespace engine
