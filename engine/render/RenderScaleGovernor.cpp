#include "engine/render/RenderScaleGovernor.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTooLong = 1.2;  // a median this far over the budget steps coarser
constexpr double kWithin = 1.05;  // one within this counts as calm
}  // namespace

RenderScaleGovernor::RenderScaleGovernor(double budgetMs) : budget_(budgetMs) {}

float RenderScaleGovernor::frame(double milliseconds) {
  window_[static_cast<std::size_t>(filled_++)] = milliseconds;
  if (filled_ < kWindow) return scale();
  filled_ = 0;
  std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
  judge(window_[kWindow / 2]);
  return scale();
}

void RenderScaleGovernor::judge(double median) {
  const int coarsest = static_cast<int>(kScales.size()) - 1;
  const bool onTrial = sinceFiner_ >= 0;
  if (onTrial) sinceFiner_ += kWindow;
  if (median > budget_ * kTooLong) {
    calmFrames_ = 0;
    if (step_ == coarsest) return;
    ++step_;
    // The finer scale tried last did not hold: wait longer before trying again.
    if (onTrial) wait_ = std::min(wait_ * 2, kLongestWait);
    sinceFiner_ = -1;
    return;
  }
  // A finer scale that has held as long as the wait is no longer on trial.
  if (onTrial && sinceFiner_ >= wait_) sinceFiner_ = -1;
  if (median > budget_ * kWithin) {
    calmFrames_ = 0;
    return;
  }
  calmFrames_ += kWindow;
  if (step_ == 0 || calmFrames_ < wait_) return;
  --step_;
  calmFrames_ = 0;
  sinceFiner_ = 0;
}

}  // namespace engine
