#include "engine/core/FrameLoop.h"

#include <chrono>
#include <thread>

namespace engine {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Sleeps until the next tick of a steady 60 Hz clock; a late frame restarts the clock.
void pace(std::chrono::steady_clock::time_point& next) {
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(kFrameSeconds));
  next += period;
  const auto now = std::chrono::steady_clock::now();
  if (now < next) {
    std::this_thread::sleep_until(next);
  } else if (now - next > period) {
    next = now;
  }
}

}  // namespace

int FrameLoop::run(std::unique_ptr<Run> run) {
  return runHere(*run);
}

int FrameLoop::runHere(Run& run) {
  if (run.begin()) {
    auto next = std::chrono::steady_clock::now();
    while (run.frame()) {
      if (run.paced()) pace(next);
    }
  }
  return run.finish();
}

}  // namespace engine
