#pragma once

#include <array>

namespace engine {

// Chooses the scale the 3D view is drawn at from how long frames take, so that a slow device
// keeps its frame rate by drawing fewer pixels (the UI stays at full resolution). It looks at the
// median of each run of kWindow frames, so a single long frame (a map loading) moves nothing.
// When that median runs over the budget by a fifth it steps to the next coarser scale at once;
// only after kFirstWait frames within the budget does it try the next finer one again, and when
// that try runs long and is taken back, the wait before the next try doubles (up to kLongestWait),
// so the scale never flickers between two steps. Pure arithmetic on the times it is given: the
// same times give the same scales.
class RenderScaleGovernor {
 public:
  static constexpr std::array<float, 4> kScales{1.0f, 0.8f, 0.65f, 0.5f};
  static constexpr int kWindow = 30;
  static constexpr int kFirstWait = 300;
  static constexpr int kLongestWait = 300 * 16;

  explicit RenderScaleGovernor(double budgetMs = 1000.0 / 60.0);

  // Takes the duration of the frame just shown; returns the scale to draw the next one at.
  float frame(double milliseconds);
  float scale() const { return kScales[static_cast<std::size_t>(step_)]; }

 private:
  void judge(double median);

  double budget_;
  std::array<double, kWindow> window_{};
  int filled_ = 0;
  int step_ = 0;
  int calmFrames_ = 0;
  int wait_ = kFirstWait;
  // Frames since the last step to a finer scale, while it is still on trial (-1: none is).
  int sinceFiner_ = -1;
};

}  // namespace engine
