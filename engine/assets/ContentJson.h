#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"

namespace engine {

// The one way content files become JSON. Parsing is bounded so that any later walk over the
// value stays small and shallow: a file, its nesting, each array or object and the whole value
// have limits far above what the shipped content needs. Every fault, syntax or limit, becomes one
// ContentError naming the file and the JSON path (or line and column) where it was met.
class ContentJson {
 public:
  // The shipped files stay below a quarter of these.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
  static constexpr int kMaxDepth = 64;
  static constexpr std::size_t kMaxElements = 4096;  // members of one array or object
  static constexpr std::size_t kMaxValues = 100000;  // values in the whole file

  // `text` parsed, or none with its one fault appended to `errors`.
  static std::optional<nlohmann::json> parse(std::string_view text, const std::string& file,
                                             std::vector<ContentError>& errors);

  // The file read and parsed; none when it cannot be read or has a fault (the loader that owns
  // the file reports those).
  static std::optional<nlohmann::json> load(const std::filesystem::path& file);

  // What a value is, in a few words, for "expected ..., found ..." messages: an array or an object
  // by its kind and size, a short scalar as written.
  static std::string describe(const nlohmann::json& value);

  // What is left in `in`, cut after kMaxBytes + 1 bytes so that parse() reports an oversized file
  // without it being read whole.
  static std::string read(std::istream& in);
};

}  // namespace engine
