#pragma once

#include <iosfwd>
#include <string_view>

namespace engine {

// Plain text log lines for developers, one per call, on standard error. Debug lines are quiet
// unless switched on, by setDebugEnabled or by the environment variable QUORVEX_LOG=debug.
class Log {
 public:
  enum class Level { Debug, Info, Error };

  static void debug(std::string_view message) { write(Level::Debug, message); }
  static void info(std::string_view message) { write(Level::Info, message); }
  static void error(std::string_view message) { write(Level::Error, message); }
  static void write(Level level, std::string_view message);

  static bool debugEnabled();
  static void setDebugEnabled(bool enabled);
  // Sends the lines to `out` instead of standard error; null goes back to standard error.
  static void setOutput(std::ostream* out);
};

}  // namespace engine
