#pragma once

#include <memory>

namespace engine {

// Drives an application's frames. On the desktop a run loops where it is called, paced to 60
// frames a second when it shows a window; a browser page cannot block, so there the frames are
// handed to the browser, which calls one per display frame (or back to back when the run is not
// paced) and gets control back after each.
class FrameLoop {
 public:
  // What is run: begun once, then frame by frame until a frame says it was the last.
  class Run {
   public:
    virtual ~Run() = default;
    // Starts the run; false when there is nothing to do frame by frame (finish() says how it went).
    virtual bool begin() = 0;
    // One frame; false once the run is over (that frame did nothing).
    virtual bool frame() = 0;
    // After the last frame: the exit status.
    virtual int finish() = 0;
    // Frames at the display's pace (a window), or as fast as they come (headless).
    virtual bool paced() const = 0;
  };

  FrameLoop() = delete;

  // The desktop: runs `run` to its end here and returns its exit status. A browser: starts it
  // and returns 0 at once; after the last frame, once no write is in flight (WritesInFlight),
  // it finishes and its status goes to the page as the program's exit. A hidden page gets no
  // display frames, so a paced run stops there; back in view it goes on from where it was, one
  // frame at a time, never catching up the time it was away.
  static int run(std::unique_ptr<Run> run);
  // Runs `run` to its end here, unpaced in a browser (for tools and tests, never a page).
  static int runHere(Run& run);
};

}  // namespace engine
