/*
 * Turns the text of an input script into a list of timed actions, or into messages that name the
 * source and the line. load reads a file of bounded size and passes its text to parse, which cuts
 * it into lines. Each line is split into words by tokenize, read from left to right by a
 * LineReader and compared with earlier actions by outOfOrder. A faulty line is reported once and
 * reading goes on with the next, so one pass finds the faults of the whole text.
 */
#include "engine/input/InputScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// A quoted word is kept apart from a bare one because it is never a keyword or a number: "10" in
// quotes can name an element.
struct Token {
  std::string text;
  bool quoted = false;
};

// The words of one line; a word in double quotes may hold spaces, and # starts a comment.
// Empty with `error` set when a quote is not closed.
std::vector<Token> tokenize(std::string_view line, std::string& error) {
  // For example, the line: tap "Play now" # go gives the bare word tap and the quoted word Play
  // now.
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      // A carriage return counts as a blank because parse cuts lines only at the newline, so it
      // would otherwise stick to the last word of a line ending in both.
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        error = "expected a closing '\"' after " + std::string(line.substr(i));
        return {};
      }
      tokens.push_back({std::string(line.substr(i + 1, close - i - 1)), true});
      i = close + 1;
    } else {
      // A bare word ends at a blank or at #, so tap#x reads as tap. A quote in the middle of it is
      // an ordinary character.
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
             line[end] != '#')
        ++end;
      tokens.push_back({std::string(line.substr(i, end - i)), false});
      i = end;
    }
  }
  return tokens;
}

// A fraction in plain decimal notation ("-1.5", "2e-3"), read by strtod: from_chars of floating
// point is missing from one of the standard libraries the game builds with.
template <class T>
std::optional<T> fraction(const std::string& text) {
  // strtod alone would also take leading blanks, hexadecimal, "inf" and "nan"; this check keeps
  // them out. A plus sign is allowed further in because an exponent may have one.
  const bool plain = !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos &&
                     text.front() != '+' && text.front() != 'e' && text.front() != 'E';
  if (!plain) return std::nullopt;
  char* stop = nullptr;
  const double value = std::strtod(text.c_str(), &stop);
  // strtod stops at the first character it cannot use, so "1e" or "1.5-2" leaves a rest and is
  // refused.
  if (stop != text.c_str() + text.size()) return std::nullopt;
  const T narrowed = static_cast<T>(value);
  // A number too large for a double, such as 1e999, comes back from strtod as infinity and is
  // refused here.
  if (!std::isfinite(narrowed)) return std::nullopt;
  return narrowed;
}

template <class T>
std::optional<T> number(const Token& token) {
  if (token.quoted) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    return fraction<T>(token.text);
  } else {
    T value{};
    const char* end = token.text.data() + token.text.size();
    const auto [stop, error] = std::from_chars(token.text.data(), end, value);
    // An integer must use up the whole word: "12x" and "1.5" leave a rest, and a value too large
    // for T sets the error.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
  }
}

// Reads the words of one line into an action, or says what was expected where.
class LineReader {
 public:
  explicit LineReader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  // The first part that fails ends the reading, so the message is about the leftmost fault. Words
  // left over after a complete action are a fault too.
  std::optional<InputScript::Action> read(std::string& error) {
    InputScript::Action action;
    if (!readWhen(action) || !readAction(action)) {
      error = error_;
      return std::nullopt;
    }
    if (at_ < tokens_.size()) {
      error = "expected the end of the line after the action, found '" + tokens_[at_].text + "'";
      return std::nullopt;
    }
    return action;
  }

 private:
  // Returns false so that a reader can store its message and give up in one return statement.
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  // The next word for a message: quoted, or "the end of the line".
  std::string found() const {
    return at_ < tokens_.size() ? "'" + tokens_[at_].text + "'" : "the end of the line";
  }
  // Gives null at the end of the line without moving on. The pointer stays good because tokens_
  // does not change after construction.
  const Token* next() { return at_ < tokens_.size() ? &tokens_[at_++] : nullptr; }

  bool readWhen(InputScript::Action& action) {
    // Taken before next() moves on, since found() describes the word at at_; the other readers
    // keep the same order.
    const std::string what = found();
    const Token* word = next();
    if (word != nullptr && !word->quoted && word->text == "frame") {
      const std::string value = found();
      const Token* n = next();
      const std::optional<std::int64_t> frame = n != nullptr ? number<std::int64_t>(*n) : std::nullopt;
      if (!frame || *frame < 1)
        return fail("expected a frame number (1 or more) after 'frame', found " + value);
      action.byFrame = true;
      action.frame = *frame;
      return true;
    }
    if (word != nullptr && !word->quoted && word->text == "time") {
      const std::string value = found();
      const Token* n = next();
      const std::optional<double> time = n != nullptr ? number<double>(*n) : std::nullopt;
      if (!time || *time < 0.0)
        return fail("expected a time in seconds (0 or more) after 'time', found " + value);
      action.byFrame = false;
      action.time = *time;
      return true;
    }
    return fail("expected 'frame N' or 'time SECONDS' at the start of the line, found " + what);
  }

  // The finger prefix is optional, and without it the action keeps finger 1. After the time,
  // "finger 2 tap 10 20" sets finger to 2 and then reads the tap.
  bool readAction(InputScript::Action& action) {
    const bool fingered = isWord("finger");
    if (fingered && !readFinger(action)) return false;
    const std::string what = found();
    const Token* word = next();
    // A quoted or absent word leaves the verb empty, which matches no action and ends in one of
    // the messages below.
    const std::string verb = word != nullptr && !word->quoted ? word->text : "";
    if (verb == "tap") return readTap(action);
    if (verb == "drag") return readDrag(action);
    if (verb == "key" && fingered) return fail("expected 'tap' or 'drag' after the finger, found 'key'");
    if (verb == "key") return readKey(action);
    if (fingered) return fail("expected 'tap' or 'drag' after the finger, found " + what);
    return fail("expected an action ('tap', 'drag' or 'key') after the time, found " + what);
  }

  bool isWord(std::string_view word) const {
    return at_ < tokens_.size() && !tokens_[at_].quoted && tokens_[at_].text == word;
  }

  // Call only when isWord has just seen 'finger' at at_, as that word is skipped unchecked.
  bool readFinger(InputScript::Action& action) {
    ++at_;
    const std::string what = found();
    const Token* n = next();
    const std::optional<int> finger = n != nullptr ? number<int>(*n) : std::nullopt;
    if (!finger || *finger < 1 || *finger > InputScript::kFingers)
      return fail("expected a finger number (1 to " + std::to_string(InputScript::kFingers) +
                  ") after 'finger', found " + what);
    action.finger = *finger;
    return true;
  }

  bool readPoint(glm::vec2& point, std::string_view after) {
    const std::string what = found();
    const Token* x = next();
    const Token* y = next();
    const std::optional<float> px = x != nullptr ? number<float>(*x) : std::nullopt;
    const std::optional<float> py = y != nullptr ? number<float>(*y) : std::nullopt;
    if (!px || !py)
      return fail("expected a point 'X Y' in window pixels " + std::string(after) + ", found " + what);
    point = {*px, *py};
    return true;
  }

  bool readTap(InputScript::Action& action) {
    if (at_ >= tokens_.size()) return fail("expected an element name or a point 'X Y' after 'tap'");
    // Two bare numbers in a row make a point; otherwise the next word is a name. So "tap 10 20" is
    // a point, while "tap 10" taps the element named 10.
    const bool point =
        at_ + 1 < tokens_.size() && number<float>(tokens_[at_]) && number<float>(tokens_[at_ + 1]);
    if (point) {
      action.kind = InputScript::Kind::TapPoint;
      return readPoint(action.from, "after 'tap'");
    }
    action.kind = InputScript::Kind::TapElement;
    action.name = tokens_[at_++].text;
    // Only a pair of quotes with nothing between them gets here, as a bare word has at least one
    // character.
    if (action.name.empty()) return fail("expected an element name after 'tap', found \"\"");
    return true;
  }

  bool readWord(std::string_view word, std::string_view after) {
    const std::string what = found();
    const Token* token = next();
    if (token != nullptr && !token->quoted && token->text == word) return true;
    return fail("expected '" + std::string(word) + "' " + std::string(after) + ", found " + what);
  }

  // "drag 10 20 to 30 40 in 0.5" gives from (10, 20), to (30, 40) and duration 0.5. A duration of
  // 0 is accepted.
  bool readDrag(InputScript::Action& action) {
    action.kind = InputScript::Kind::Drag;
    if (!readPoint(action.from, "after 'drag'") || !readWord("to", "after the drag's start point") ||
        !readPoint(action.to, "after 'to'") || !readWord("in", "after the drag's end point"))
      return false;
    const std::string what = found();
    const Token* n = next();
    const std::optional<float> seconds = n != nullptr ? number<float>(*n) : std::nullopt;
    if (!seconds || *seconds < 0.0f)
      return fail("expected a duration in seconds (0 or more) after 'in', found " + what);
    action.duration = *seconds;
    return true;
  }

  bool readKey(InputScript::Action& action) {
    action.kind = InputScript::Kind::Key;
    const Token* key = next();
    // The key may be quoted, which a name with a space needs, as in "Left Shift". The name is not
    // compared with known keys here.
    if (key == nullptr || key->text.empty())
      return fail("expected a key name after 'key' (as SDL names it: A, O, Escape, Return, Space)");
    action.name = key->text;
    return true;
  }

  std::vector<Token> tokens_;
  // Index of the next unread word; it only grows, up to the number of words.
  std::size_t at_ = 0;
  std::string error_;
};

// A due frame or time earlier than the one of the previous action of the same kind is a slip.
std::optional<std::string> outOfOrder(const InputScript::Action& action, const InputScript::Action* lastFrame,
                                      const InputScript::Action* lastTime) {
  // Frames are compared only with frames and times with times, and equal values pass. After "frame
  // 10" and "time 0.5", "frame 8" is refused because of the 10.
  if (action.byFrame && lastFrame != nullptr && action.frame < lastFrame->frame)
    return "frame " + std::to_string(action.frame) + " comes before frame " +
           std::to_string(lastFrame->frame) + " of line " + std::to_string(lastFrame->line) +
           "; actions run in the order they are written";
  if (!action.byFrame && lastTime != nullptr && action.time < lastTime->time) {
    std::ostringstream message;
    message << "time " << action.time << " comes before time " << lastTime->time << " of line "
            << lastTime->line << "; actions run in the order they are written";
    return message.str();
  }
  return std::nullopt;
}

}  // namespace

InputScript::Parsed InputScript::parse(std::string_view text, const std::string& source) {
  Parsed parsed;
  std::vector<Action> actions;
  // Indexes and not pointers, because actions may move its elements as it grows.
  std::optional<std::size_t> lastFrame;
  std::optional<std::size_t> lastTime;
  int lineNumber = 0;
  std::size_t begin = 0;
  // With <= the empty rest after a final newline, or an empty text, still counts as a line. For
  // "a\nb" the lines begin at 0 and 2, then begin becomes 4 and the loop ends.
  while (begin <= text.size()) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    const std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    ++lineNumber;
    const auto report = [&](const std::string& message) {
      parsed.errors.push_back(source + ":" + std::to_string(lineNumber) + ": " + message);
    };
    std::string error;
    std::vector<Token> tokens = tokenize(line, error);
    // Must come before the test for no words, since an unclosed quote also gives an empty list.
    if (!error.empty()) {
      report(error);
      continue;
    }
    if (tokens.empty()) continue;
    std::optional<Action> action = LineReader(std::move(tokens)).read(error);
    if (!action) {
      report(error);
      continue;
    }
    action->line = lineNumber;
    if (const auto slip = outOfOrder(*action, lastFrame ? &actions[*lastFrame] : nullptr,
                                     lastTime ? &actions[*lastTime] : nullptr)) {
      report(*slip);
      // A refused action does not become the one to compare with: after frames 10 and 8, a frame 9
      // is still measured against 10.
      continue;
    }
    (action->byFrame ? lastFrame : lastTime) = actions.size();
    actions.push_back(std::move(*action));
  }
  // All or nothing: a single error leaves the script unset. A text without actions gives an empty
  // script.
  if (parsed.errors.empty()) parsed.script.emplace(source, std::move(actions));
  return parsed;
}

InputScript::Parsed InputScript::load(const std::filesystem::path& file) {
  const auto unusable = [&file](const std::string& why) {
    Parsed parsed;
    parsed.errors.push_back(file.string() + ": " + why);
    parsed.unusableFile = true;
    return parsed;
  };
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  // Checked before opening, because opening a pipe could wait for a writer. A missing file passes
  // this test and is reported when the stream fails to open.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return unusable("not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (error || !in) return unusable("cannot be read");
  // Read in pieces up to one past the limit, so a file that grows while it is read stays bounded.
  std::string text;
  // The last piece is usually short: read() then fails although gcount() is above zero, so the
  // loop tests the count and not the stream.
  std::array<char, 64 * 1024> piece{};
  while (text.size() <= kMaxBytes && in.read(piece.data(), piece.size()).gcount() > 0)
    text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxBytes) return unusable("larger than " + std::to_string(kMaxBytes >> 20) + " MiB");
  // Reaching the end of the file sets only the eof and fail bits, so bad() singles out a real read
  // error.
  if (in.bad()) return unusable("cannot be read");
  return parse(text, file.string());
}

}  // namespace engine
