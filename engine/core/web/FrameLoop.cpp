#include "engine/core/FrameLoop.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
// A display frame this early of the 60 Hz tick still runs: their clocks jitter.
constexpr double kEarlyMs = 4.0;

struct Browser {
  std::unique_ptr<FrameLoop::Run> run;
  double next = 0.0;  // when the next paced frame is due, ms
};

// The same 60 Hz clock as the desktop's: faster displays skip their extra frames, and a late
// frame restarts the clock.
bool due(Browser& browser) {
  const double now = emscripten_get_now();
  if (now + kEarlyMs < browser.next) return false;
  browser.next += kFrameMs;
  if (now - browser.next > kFrameMs) browser.next = now;
  return true;
}

void tick(void* argument) {
  auto& browser = *static_cast<Browser*>(argument);
  if (browser.run->paced() && !due(browser)) return;
  if (browser.run->frame()) return;
  emscripten_cancel_main_loop();
  const int status = browser.run->finish();
  delete &browser;
  emscripten_force_exit(status);
}

}  // namespace

int FrameLoop::run(std::unique_ptr<Run> run) {
  if (!run->begin()) {
    const int status = run->finish();
    run.reset();
    emscripten_force_exit(status);
    return status;
  }
  auto* browser = new Browser{std::move(run), emscripten_get_now()};
  emscripten_set_main_loop_arg(tick, browser, 0, 0);
  if (!browser->run->paced()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}

int FrameLoop::runHere(Run& run) {
  if (run.begin()) {
    while (run.frame()) {
    }
  }
  return run.finish();
}

}  // namespace engine
