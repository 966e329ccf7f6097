/*
 * Writes prefixed lines to a stream chosen at run time and drops debug lines unless they are
 * enabled. The switch and the stream share one static state, which reads the environment once, on
 * first use; setDebugEnabled overrides that setting afterwards.
 */
#include "engine/core/Log.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace engine {

namespace {
struct LogState {
  bool debug = false;
  std::ostream* out = nullptr;
};

LogState& state() {
  static LogState s = [] {
    LogState initial;
    const char* setting = std::getenv("QUORVEX_LOG");
    initial.debug = setting != nullptr && std::string_view(setting) == "debug";
    return initial;
  }();
  return s;
}

std::string_view prefix(Log::Level level) {
  switch (level) {
    case Log::Level::Debug:
      return "debug: ";
    case Log::Level::Info:
      return "info: ";
    case Log::Level::Error:
      return "error: ";
  }
  return "";
}
}  // namespace

void Log::write(Level level, std::string_view message) {
  LogState& s = state();
  if (level == Level::Debug && !s.debug) return;
  std::ostream& out = s.out != nullptr ? *s.out : std::cerr;
  out << prefix(level) << message << '\n';
}

bool Log::debugEnabled() {
  return state().debug;
}

void Log::setDebugEnabled(bool enabled) {
  state().debug = enabled;
}

void Log::setOutput(std::ostream* out) {
  // Only the pointer is kept, so the stream must outlive its use here or be replaced first.
  state().out = out;
}

}  // namespace engine
