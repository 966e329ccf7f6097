/*
 * Counts writes up and down; an unmatched landing is ignored, so the count stays non-negative.
 */
#include "engine/core/WritesInFlight.h"

#include "engine/core/Trace.h"

namespace engine {

void WritesInFlight::handed() {
  ++count_;
}

void WritesInFlight::landed() {
  if (count_ == 0) return;
  if (--count_ == 0) Trace::release();
}

}  // namespace engine
