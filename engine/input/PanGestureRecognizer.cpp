/*
 * Recognizes a pan by one finger, once it has moved at least the threshold from where it went
 * down. Each update either looks for such a finger (track) or reports the movement of the one it
 * has (follow). Both change state through enter, which stores state and delta before it tells the
 * listeners.
 */
#include "engine/input/PanGestureRecognizer.h"

#include <glm/geometric.hpp>

#include "engine/input/GestureService.h"
#include "engine/input/Input.h"

namespace engine {

PanGestureRecognizer::~PanGestureRecognizer() {
  if (service_ != nullptr) service_->unregisterRecognizer(*this);
}

void PanGestureRecognizer::update(const Input& input) {
  delta_ = glm::vec2(0.0f);
  // Ended lasts until the next update, which can already pick up a new finger.
  if (state_ == State::Ended) state_ = State::Possible;
  if (state_ == State::Possible)
    track(input);
  else
    follow(input);
}

void PanGestureRecognizer::reset() {
  state_ = State::Possible;
  tracking_ = false;
  delta_ = glm::vec2(0.0f);
}

// The first finger of this frame that went down and nothing else took follows; a finger that
// lifts before the threshold lets the gesture wait for the next one.
void PanGestureRecognizer::track(const Input& input) {
  if (!tracking_) {
    for (const Input::Finger& f : input.fingers()) {
      if (!f.down || f.claimed) continue;
      tracking_ = true;
      finger_ = f.id;
      start_ = f.frameStart;
      break;
    }
  }
  if (!tracking_) return;
  const Input::Finger* f = input.finger(finger_);
  if (f == nullptr) {
    tracking_ = false;
    return;
  }
  focus_ = f->position;
  if (!f->held) {
    tracking_ = false;
    return;
  }
  // Began carries the whole way so far: with a threshold of 10, a finger moved by (6, 8) begins
  // with that delta.
  if (glm::distance(focus_, start_) >= threshold_) enter(State::Began, focus_ - start_);
}

void PanGestureRecognizer::follow(const Input& input) {
  const Input::Finger* f = input.finger(finger_);
  if (f != nullptr) {
    focus_ = f->position;
    const glm::vec2 moved = f->delta();
    // A finger that moves and lifts in one frame reports Executing here and then Ended below.
    if (moved != glm::vec2(0.0f)) enter(State::Executing, moved);
    if (f->held) return;
  }
  tracking_ = false;
  enter(State::Ended, glm::vec2(0.0f));
}

void PanGestureRecognizer::enter(State state, glm::vec2 delta) {
  state_ = state;
  delta_ = delta;
  onStateChanged.invoke(*this);
}

}  // namespace engine
