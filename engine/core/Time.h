#pragma once

#include <cstdint>

namespace engine {

// The clock of a world. Scaled time follows the time scale (0 freezes it and the fixed steps);
// unscaled time follows the real frame time. Inside a fixed step, deltaTime is the fixed delta.
// A hold freezes scaled time too, whatever the time scale, until it is released: a notice over the
// game holds it without touching the scale that panels and advertisements save and restore.
class Time {
 public:
  double time() const { return time_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  double fixedTime() const { return fixedTime_; }
  double unscaledTime() const { return unscaledTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  std::int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  void hold() { ++holds_; }
  void release() { holds_ = holds_ > 0 ? holds_ - 1 : 0; }
  bool held() const { return holds_ > 0; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }

 private:
  friend class World;
  double time_ = 0.0;
  double fixedTime_ = 0.0;
  double unscaledTime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  std::int64_t frameCount_ = 0;
  int holds_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
