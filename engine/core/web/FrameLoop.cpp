#include "engine/core/FrameLoop.h"

#include <emscripten.h>

#include <utility>

#include "engine/core/WritesInFlight.h"

namespace engine {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
// A display frame this early of the 60 Hz tick still runs: their clocks jitter.
constexpr double kEarlyMs = 4.0;

struct Browser {
  std::unique_ptr<FrameLoop::Run> run;
  double next = 0.0;  // when the next paced frame is due, ms
  bool over = false;  // the last frame has run (or the run never began)
  bool finished = false;
  int status = 0;
};

// The same 60 Hz clock as the desktop's: faster displays skip their extra frames, and a late
// frame (after a hidden tab, whose display frames stop) restarts the clock rather than catch up.
bool due(Browser& browser) {
  const double now = emscripten_get_now();
  if (now + kEarlyMs < browser.next) return false;
  browser.next += kFrameMs;
  if (now - browser.next > kFrameMs) browser.next = now;
  return true;
}

// A run that is over ends once what it stored is durable, then exits with its status: the page
// learns of the end (and may be closed) only after nothing it was told can be lost.
void tick(void* argument) {
  auto& browser = *static_cast<Browser*>(argument);
  if (!browser.over) {
    if (browser.run->paced() && !due(browser)) return;
    if (browser.run->frame()) return;
    browser.over = true;
  }
  if (WritesInFlight::any()) return;
  if (!browser.finished) {
    browser.finished = true;
    browser.status = browser.run->finish();
    if (WritesInFlight::any()) return;
  }
  emscripten_cancel_main_loop();
  const int status = browser.status;
  delete &browser;
  emscripten_force_exit(status);
}

}  // namespace

int FrameLoop::run(std::unique_ptr<Run> run) {
  auto* browser = new Browser{std::move(run), emscripten_get_now()};
  browser->over = !browser->run->begin();
  emscripten_set_main_loop_arg(tick, browser, 0, 0);
  if (browser->over || !browser->run->paced()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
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
