/*
 * Turns faults in content files into text a person can act on. `syntax` converts a parser's byte
 * offset into a line and column, and `toString` prints these when `line` is above 0, falling back
 * to the JSON pointer, which `member` builds step by step.
 */
#include "engine/assets/ContentError.h"

#include <algorithm>

namespace engine {

ContentError ContentError::syntax(std::string file, std::string_view text, std::size_t byte,
                                  const std::string& parserMessage) {
  const std::size_t index = std::min(byte > 0 ? byte - 1 : 0, text.size());
  const std::string_view before = text.substr(0, index);
  const int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lastNewline = before.rfind('\n');
  const std::size_t column = lastNewline == std::string_view::npos ? index + 1 : index - lastNewline;
  const std::size_t columnWord = parserMessage.find("column ");
  const std::size_t colon =
      columnWord == std::string::npos ? std::string::npos : parserMessage.find(": ", columnWord);
  std::string message = colon == std::string::npos ? parserMessage : parserMessage.substr(colon + 2);
  return ContentError{std::move(file), "", std::move(message), line, static_cast<int>(column)};
}

std::string ContentError::toString() const {
  std::string out = file;
  if (line > 0) {
    out += ':' + std::to_string(line) + ':' + std::to_string(column);
  } else if (!path.empty()) {
    out += ": " + path;
  }
  out += ": ";
  out += message;
  return out;
}

std::string ContentError::member(std::string_view base, std::string_view key) {
  std::string out(base);
  out += '/';
  for (char c : key) {
    // Each character of the key is replaced once, so the "~" of a new "~1" is not escaped again.
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
