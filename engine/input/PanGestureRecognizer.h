#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/input/Input.h"

namespace engine {

class GestureService;

// Recognises a pan: a finger goes down and moves at least `threshold` pixels from where it went
// down. It follows one finger: the first to go down while the gesture waits that no system in
// front of it took (Input::Finger::claimed: a press on a button), and no other until that one
// lifts, so other fingers tapping meanwhile change nothing. States: Possible (waiting for a finger), Began
// (the threshold was reached), Executing (each update in which the finger moved afterwards), Ended (the
// finger lifted after Began); the update after Ended is Possible again. A finger lifted before the threshold
// leaves the gesture Possible and raises nothing. A threshold of 0 begins on the frame the finger goes down.
// `onStateChanged` is raised on every change of state, and on every update that executes (each
// movement), with the recogniser itself. All movement of a recognised pan is reported exactly
// once: at Began, the movement since the finger went down; at Executing, the movement since the
// previous update; a movement in the frame of the release executes once more before Ended.
// Positions and movements are window pixels, origin top left, y growing downwards.
// A GestureService updates registered recognisers; destroying one unregisters it.
class PanGestureRecognizer {
 public:
  enum class State { Possible, Began, Executing, Ended };

  explicit PanGestureRecognizer(float threshold = 0.0f) : threshold_(threshold) {}
  ~PanGestureRecognizer();
  PanGestureRecognizer(const PanGestureRecognizer&) = delete;
  PanGestureRecognizer& operator=(const PanGestureRecognizer&) = delete;

  float threshold() const { return threshold_; }
  void setThreshold(float pixels) { threshold_ = pixels; }
  State state() const { return state_; }
  // Movement of the finger reported with the current state (zero when it did not move).
  glm::vec2 deltaTranslation() const { return delta_; }
  // Where the finger is (or lifted, once Ended).
  glm::vec2 focus() const { return focus_; }
  // Where the finger went down.
  glm::vec2 startPoint() const { return start_; }
  bool isRegistered() const { return service_ != nullptr; }

  // Follows this frame's fingers.
  void update(const Input& input);
  // Back to Possible without raising anything.
  void reset();

  Event<PanGestureRecognizer&> onStateChanged;

 private:
  friend class GestureService;

  void track(const Input& input);
  void follow(const Input& input);
  void enter(State state, glm::vec2 delta);

  float threshold_;
  State state_ = State::Possible;
  bool tracking_ = false;  // a finger went down while Possible and is still held
  Input::FingerId finger_ = Input::kFirstFinger;
  glm::vec2 start_{0.0f};
  glm::vec2 focus_{0.0f};
  glm::vec2 delta_{0.0f};
  GestureService* service_ = nullptr;
};

}  // namespace engine
