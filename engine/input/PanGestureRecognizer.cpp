/*
 * Turns the finger state of each frame into the states and movements of a pan. update() clears the
 * previous delta, then either waits for a press to travel the threshold distance or follows the
 * running pan until the finger lifts.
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

void PanGestureRecognizer::track(const Input& input) {
  if (input.fingerDown()) {
    tracking_ = true;
    // Position minus delta is the press point even if the finger moved in the same frame: at (104,
    // 50) with delta (4, 0) it is (100, 50).
    start_ = input.fingerPosition() - input.fingerDelta();
  }
  if (!tracking_) return;
  focus_ = input.fingerPosition();
  if (!input.fingerHeld()) {
    tracking_ = false;
    return;
  }
  if (glm::distance(focus_, start_) >= threshold_) enter(State::Began, focus_ - start_);
}

void PanGestureRecognizer::follow(const Input& input) {
  focus_ = input.fingerPosition();
  const glm::vec2 moved = input.fingerDelta();
  if (moved != glm::vec2(0.0f)) enter(State::Executing, moved);
  if (input.fingerHeld()) return;
  tracking_ = false;
  enter(State::Ended, glm::vec2(0.0f));
}

void PanGestureRecognizer::enter(State state, glm::vec2 delta) {
  // State and delta are stored first because listeners read them from the recogniser.
  state_ = state;
  delta_ = delta;
  onStateChanged.invoke(*this);
}

}  // namespace engine
