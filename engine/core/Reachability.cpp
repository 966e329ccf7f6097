/*
 * Answers whether a network can be reached from one process-wide mode: a forced mode decides
 * alone, and only Detect runs the system probe, anew on each call.
 */
#include "engine/core/Reachability.h"

namespace engine {

namespace {
Reachability::Mode currentMode = Reachability::Mode::Detect;
}  // namespace

bool Reachability::isReachable() {
  switch (currentMode) {
    case Mode::Online:
      return true;
    case Mode::Offline:
      return false;
    case Mode::Detect:
      return probeSystem();
  }
  return false;
}

void Reachability::force(Mode mode) {
  currentMode = mode;
}

Reachability::Mode Reachability::mode() {
  return currentMode;
}

}  // namespace engine
