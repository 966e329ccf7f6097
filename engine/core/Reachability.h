#pragma once

namespace engine {

// Whether the device can reach a network. By default it asks the system: on the desktop,
// reachable when any network interface other than loopback is up and running; in a browser,
// what the browser says (navigator.onLine). The answer can be forced either way
// (command-line flags, tests).
class Reachability {
 public:
  enum class Mode { Detect, Online, Offline };

  Reachability() = delete;

  static bool isReachable();
  static void force(Mode mode);
  static Mode mode();

 private:
  static bool probeSystem();  // ReachabilityProbe.cpp, one per platform
};

}  // namespace engine
