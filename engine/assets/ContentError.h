#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// One fault found in a content file: which file, where in it and what was expected there.
struct ContentError {
  std::string file;
  // JSON pointer of the offending value ("/root/children/0/name"); empty for the whole file.
  std::string path;
  std::string message;
  // Position of a syntax error, 1-based; 0 when the fault is not a syntax error.
  int line = 0;
  int column = 0;

  // The syntax error a JSON parser reported at `byte` (1-based, one past the bad token) of
  // `text`, with its line and column and the parser's explanation without its own prefix.
  static ContentError syntax(std::string file, std::string_view text, std::size_t byte,
                             const std::string& parserMessage);

  // The JSON pointer of the member `key` below `base`, with `key` escaped as pointers need
  // ("~" as "~0", "/" as "~1").
  static std::string member(std::string_view base, std::string_view key);

  // One line: "file:line:column: message" for syntax errors, "file: /path: message" otherwise.
  std::string toString() const;

  bool operator==(const ContentError&) const = default;
};

}  // namespace engine
