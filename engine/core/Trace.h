#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Time;

// One JSON line per notable event, with the frame number and game time. Off by default; when
// off, an event is a single branch and writes nothing. While a write to durable storage is in
// flight (see WritesInFlight) the lines are held, in order, and written once it lands, so a line
// that reports a stored value never comes out before the value is durable. A file gets the lines
// of a frame together at the frame's end (flush()), so a run stopped at any moment leaves a file
// that ends on a whole line of a finished frame.
//   Trace::event("spawn").str("name", object.name());
class Trace {
 public:
  class Line {
   public:
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line();
    Line& str(std::string_view key, std::string_view value);
    Line& num(std::string_view key, double value);
    Line& integer(std::string_view key, std::int64_t value);
    Line& flag(std::string_view key, bool value);

   private:
    friend class Trace;
    explicit Line(bool active) : active_(active) {}
    bool active_;
  };

  static bool enabled() { return enabled_; }
  // Starts writing to `path`; false when it cannot be opened.
  static bool openFile(const std::string& path);
  // Keeps lines in memory (tests read them with lines()).
  static void openMemory();
  // Writes what it held, then stops.
  static void close();
  // As close(); false when a line could not be written to the file since it was opened, and
  // `error` then says why.
  static bool close(std::string& error);
  // Writes the lines made so far to the file: the World calls it at the end of each frame.
  static void flush();
  static const std::vector<std::string>& lines();
  static void setClock(const Time* time);

  static Line event(std::string_view name);
  // Writes the lines held while writes were in flight (WritesInFlight calls it as the last lands).
  static void release();

 private:
  static void write(const std::string& line);
  static void appendEscaped(std::string_view text);
  static void endLine();
  static inline bool enabled_ = false;
};

}  // namespace engine
