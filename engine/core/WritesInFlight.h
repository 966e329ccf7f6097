#pragma once

namespace engine {

// Writes handed to durable storage that are not durable yet. A store that is durable when its
// write returns (the desktop's) never counts anything here. A browser's store hands each write to
// the browser, which makes it durable a little later: it counts the write from hand-over until it
// lands. While any write is in flight nothing reports what it recorded: the trace holds its lines
// and the renderer leaves the last picture on the screen, and a browser page's program waits to
// exit; all of that goes on as the last write lands. The game itself plays on meanwhile.
class WritesInFlight {
 public:
  WritesInFlight() = delete;

  static void handed();
  // One write handed over is durable (or failed for good); when it was the last, the trace
  // writes the lines it held.
  static void landed();
  static bool any() { return count_ > 0; }

 private:
  static inline int count_ = 0;
};

}  // namespace engine
