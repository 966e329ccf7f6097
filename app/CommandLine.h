#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "app/LaunchOptions.h"

namespace Quorvex {

// Reads the game's command-line flags into LaunchOptions. Flags take their value either as the next
// argument (`--seed 7`) or after an equals sign (`--seed=7`). They mean the same in any order: each
// may be given once, flags that cannot go together are refused whichever comes first, and --help
// is answered only when the rest of the command line is right. The environment is looked up
// through an injectable function, so the defaults that depend on it can be tested.
class CommandLine {
 public:
  // Returns the value of an environment variable, or nothing when it is not set.
  using Environment = std::function<std::optional<std::string>(const std::string& name)>;

  static constexpr int kUsageError = 2;

  enum class Status { Run, Help, Error };

  struct Result {
    Status status = Status::Run;
    LaunchOptions options;  // meaningful when status is Run
    std::string error;      // one line, "quorvex: ...", when status is Error
  };

  // Reads the process environment; the default content folder is the source tree's content/.
  CommandLine();
  CommandLine(Environment environment, std::filesystem::path defaultContentDir);

  // Parses the arguments that follow the program name.
  [[nodiscard]] Result parse(std::span<const std::string> args) const;

  // For main(): parses argv (argv[0] is the program). Returns nothing when `options` is filled and
  // the game should run; otherwise prints the help to `out` or the error to `err` and returns the
  // exit status (0 for help, kUsageError for a bad command line).
  std::optional<int> parse(int argc, const char* const* argv, LaunchOptions& options, std::ostream& out,
                           std::ostream& err) const;

  static std::string helpText();

  static std::optional<std::string> processEnvironment(const std::string& name);

 private:
  [[nodiscard]] std::optional<std::filesystem::path> defaultDataDir() const;

  Environment environment_;
  std::filesystem::path defaultContentDir_;
};

}  // namespace Quorvex
