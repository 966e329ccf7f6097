/*
 * Replays a script as pointer and key events, one pass per Input-phase tick. Each tick first
 * advances the running drags, then plays actions from the cursor next_ until one is not yet due or
 * its finger is still dragging. The drags_ slots carry each drag from its press to its release,
 * and also decide what waits and when the script is finished.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Floating-point slack of the unscaled clock, which adds up frame deltas.
constexpr double kTimeSlack = 1e-6;

bool usesFinger(InputScript::Kind kind) {
  return kind != InputScript::Kind::Key;
}

Input::FingerId inputFinger(int finger) {
  return Input::kFirstFinger + finger - 1;
}

}  // namespace

ScriptedInput::ScriptedInput(World& world, Input& input, InputScript script, Locator locator)
    : world_(world), input_(input), script_(std::move(script)), locator_(std::move(locator)) {
  world_.addSystem(FramePhase::Input, *this);
}

ScriptedInput::~ScriptedInput() {
  world_.removeSystem(*this);
}

bool ScriptedInput::finished() const {
  return next_ >= script_.actions().size() && !dragging();
}

bool ScriptedInput::dragging() const {
  return std::any_of(drags_.begin(), drags_.end(), [](const Drag& drag) { return drag.active; });
}

// The finger indexes the slots directly, so it must lie in 1 to InputScript::kFingers.
bool ScriptedInput::waits(const InputScript::Action& action) const {
  return usesFinger(action.kind) && drags_[static_cast<std::size_t>(action.finger - 1)].active;
}

void ScriptedInput::tick(World& world, FramePhase phase) {
  if (phase != FramePhase::Input) return;
  const Time& time = world.time();
  // Runs before the loop so that a drag ending in this tick frees its finger for an action already
  // due, while a drag started below first moves on the next tick.
  followDrags(time);
  const auto& actions = script_.actions();
  while (next_ < actions.size() && due(actions[next_], time)) {
    // Stopping instead of skipping keeps script order: even a key press behind the blocked action
    // is held back.
    if (waits(actions[next_])) break;
    play(actions[next_], time);
    ++next_;
  }
  if (finished() && !reportedDone_) {
    reportedDone_ = true;
    Trace::event("script_done")
        .str("script", script_.source())
        .integer("actions", static_cast<std::int64_t>(next_));
  }
}

bool ScriptedInput::due(const InputScript::Action& action, const Time& time) const {
  if (action.byFrame) return time.frameCount() >= action.frame;
  // Summed deltas can fall just short: ten steps of 0.1 give 0.9999999999999999, which the slack
  // still accepts as 1.0.
  return time.unscaledTime() + kTimeSlack >= action.time;
}

void ScriptedInput::play(const InputScript::Action& action, const Time& time) {
  switch (action.kind) {
    case InputScript::Kind::TapElement:
      tapElement(action);
      break;
    case InputScript::Kind::TapPoint:
      Trace::event("script_tap")
          .num("x", action.from.x)
          .num("y", action.from.y)
          .integer("line", action.line)
          .integer("finger", action.finger);
      tap(action.from, action.finger);
      break;
    case InputScript::Kind::Drag:
      Trace::event("script_drag")
          .num("x", action.from.x)
          .num("y", action.from.y)
          .num("to_x", action.to.x)
          .num("to_y", action.to.y)
          .num("seconds", action.duration)
          .integer("line", action.line)
          .integer("finger", action.finger);
      // The clock starts now, not at action.time, so a drag that had to wait still lasts its full
      // duration.
      drags_[static_cast<std::size_t>(action.finger - 1)] = {action.finger,   action.from,         action.to,
                                                             action.duration, time.unscaledTime(), true};
      input_.pointerDown(action.from, inputFinger(action.finger));
      break;
    case InputScript::Kind::Key:
      Trace::event("script_key").str("key", action.name).integer("line", action.line);
      input_.keyDown(action.name);
      input_.keyUp(action.name);
      break;
  }
}

void ScriptedInput::tap(glm::vec2 point, int finger) {
  input_.pointerDown(point, inputFinger(finger));
  input_.pointerUp(point, inputFinger(finger));
}

void ScriptedInput::tapElement(const InputScript::Action& action) {
  // Calling an empty std::function would throw, so without a locator the element counts as
  // missing.
  const std::optional<glm::vec2> centre = locator_ ? locator_(action.name) : std::nullopt;
  if (!centre) {
    Trace::event("script_tap_missing").str("name", action.name).integer("line", action.line);
    Log::info(script_.source() + ":" + std::to_string(action.line) + ": no element named \"" + action.name +
              "\" is on screen to tap; skipped");
    return;
  }
  Trace::event("script_tap")
      .str("name", action.name)
      .num("x", centre->x)
      .num("y", centre->y)
      .integer("line", action.line)
      .integer("finger", action.finger);
  tap(*centre, action.finger);
}

void ScriptedInput::followDrags(const Time& time) {
  for (Drag& drag : drags_) {
    if (!drag.active) continue;
    const Input::FingerId finger = inputFinger(drag.finger);
    const double elapsed = time.unscaledTime() - drag.start;
    // Testing for the end first puts the release exactly on drag.to and keeps a zero duration from
    // reaching the division below.
    if (elapsed + kTimeSlack >= drag.duration) {
      input_.pointerMove(drag.to, finger);
      input_.pointerUp(drag.to, finger);
      drag.active = false;
      continue;
    }
    // From (0, 0) to (100, 0) over 2 seconds, 0.5 seconds elapsed gives progress 0.25 and the
    // point (25, 0).
    const float progress = static_cast<float>(elapsed / drag.duration);
    input_.pointerMove(glm::mix(drag.from, drag.to, progress), finger);
  }
}

}  // namespace engine
