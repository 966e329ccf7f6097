/*
 * Builds JSON event lines in one shared buffer and passes them to memory, a file or both sinks'
 * common gate, write(). An event opens the object, the chained calls append fields, and the
 * destruction of the Line closes it and either holds or writes it. File lines then wait in
 * `pending` until flush(). Since the buffer is shared, one Line must end before the next event
 * starts.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/core/WritesInFlight.h"

namespace engine {

namespace {
struct TraceState {
  std::FILE* file = nullptr;
  std::string pending;    // the file's whole lines not written yet; its capacity is kept
  std::string fileError;  // why a write to the file failed; nothing more is written then
  bool memory = false;
  std::vector<std::string> lines;
  std::string buffer;
  std::vector<std::string> held;  // lines made while writes were in flight, to write as they land
  const Time* clock = nullptr;
};
TraceState& state() {
  static TraceState s;
  return s;
}
}  // namespace

bool Trace::openFile(const std::string& path) {
  close();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  // The lines are gathered in `pending` and go out in one write per frame.
  std::setvbuf(f, nullptr, _IONBF, 0);
  state().file = f;
  enabled_ = true;
  return true;
}

void Trace::openMemory() {
  close();
  state().memory = true;
  state().lines.clear();
  enabled_ = true;
}

void Trace::close() {
  std::string error;
  close(error);
}

// The order matters: release() moves held lines into `pending`, and flush() must write those while
// the file is still open. Lines kept in memory stay readable afterwards, until openMemory() clears
// them.
bool Trace::close(std::string& error) {
  release();
  flush();
  TraceState& s = state();
  // An earlier write error is kept in preference to one from closing, so the first cause is
  // reported.
  if (s.file != nullptr && std::fclose(s.file) != 0 && s.fileError.empty())
    s.fileError = std::strerror(errno);
  s.file = nullptr;
  s.memory = false;
  enabled_ = false;
  error = std::move(s.fileError);
  // A moved-from string has no guaranteed content, and a leftover error would stop all writing to
  // the next file.
  s.fileError.clear();
  return error.empty();
}

void Trace::flush() {
  TraceState& s = state();
  if (s.file == nullptr || s.pending.empty()) return;
  if (s.fileError.empty() && std::fwrite(s.pending.data(), 1, s.pending.size(), s.file) != s.pending.size())
    s.fileError = std::strerror(errno);
  // Cleared after a failure too, so the text can't pile up; clear() leaves the capacity for the
  // next frame.
  s.pending.clear();
}

const std::vector<std::string>& Trace::lines() {
  return state().lines;
}

void Trace::setClock(const Time* time) {
  state().clock = time;
}

Trace::Line Trace::event(std::string_view name) {
  if (!enabled_) return Line(false);
  TraceState& s = state();
  s.buffer.clear();
  char head[96];
  const long long frame = s.clock != nullptr ? static_cast<long long>(s.clock->frameCount()) : 0;
  const double t = s.clock != nullptr ? s.clock->time() : 0.0;
  std::snprintf(head, sizeof head, "{\"frame\":%lld,\"t\":%.4f,\"ev\":\"", frame, t);
  s.buffer += head;
  appendEscaped(name);
  s.buffer += '"';
  return Line(true);
}

Trace::Line::~Line() {
  if (active_) endLine();
}

Trace::Line& Trace::Line::str(std::string_view key, std::string_view value) {
  if (!active_) return *this;
  std::string& b = state().buffer;
  b += ",\"";
  appendEscaped(key);
  b += "\":\"";
  appendEscaped(value);
  b += '"';
  return *this;
}

Trace::Line& Trace::Line::num(std::string_view key, double value) {
  if (!active_) return *this;
  std::string& b = state().buffer;
  b += ",\"";
  appendEscaped(key);
  b += "\":";
  // JSON has no literal for NaN or infinity, so null keeps the line parseable.
  if (!std::isfinite(value)) {
    b += "null";
    return *this;
  }
  char text[48];
  // Six significant digits: 1234567 comes out as 1.23457e+06, so exact counts belong in integer().
  std::snprintf(text, sizeof text, "%.6g", value);
  b += text;
  return *this;
}

Trace::Line& Trace::Line::integer(std::string_view key, std::int64_t value) {
  if (!active_) return *this;
  std::string& b = state().buffer;
  b += ",\"";
  appendEscaped(key);
  b += "\":";
  b += std::to_string(value);
  return *this;
}

Trace::Line& Trace::Line::flag(std::string_view key, bool value) {
  if (!active_) return *this;
  std::string& b = state().buffer;
  b += ",\"";
  appendEscaped(key);
  b += value ? "\":true" : "\":false";
  return *this;
}

void Trace::appendEscaped(std::string_view text) {
  std::string& b = state().buffer;
  for (char c : text) {
    switch (c) {
      case '"':
        b += "\\\"";
        break;
      case '\\':
        b += "\\\\";
        break;
      case '\n':
        b += "\\n";
        break;
      case '\t':
        b += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          b += esc;
        } else {
          b += c;
        }
    }
  }
}

void Trace::endLine() {
  TraceState& s = state();
  s.buffer += '}';
  // Once a line is held, later ones must queue behind it even if no write is in flight any more,
  // or they would overtake it.
  if (WritesInFlight::any() || !s.held.empty()) {
    s.held.push_back(s.buffer);
    return;
  }
  write(s.buffer);
}

void Trace::release() {
  TraceState& s = state();
  for (const std::string& line : s.held) write(line);
  s.held.clear();
}

void Trace::write(const std::string& line) {
  TraceState& s = state();
  if (s.memory) s.lines.push_back(line);
  if (s.file != nullptr && s.fileError.empty()) {
    s.pending += line;
    s.pending += '\n';
  }
}

}  // namespace engine
