/*
 * Turns the program's arguments into a LaunchOptions, or into a help text or a one-line error. One
 * table, kFlags, drives it all: parse looks each argument up there, works out its value and hands
 * it to that flag's apply function, which checks the value and writes the options. Rules about
 * flags given together run after the loop, so the order of the flags does not matter to them.
 * Default folders are filled in last, when neither an error nor --help has ended the parse. The
 * help text is built from the same table, so a flag is described where it is defined.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#ifndef QUORVEX_CONTENT_DIR
#error "QUORVEX_CONTENT_DIR must name the default content folder (set in app/CMakeLists.txt)"
#endif

namespace Quorvex {

namespace {

// Starts the usage line and each error message.
constexpr std::string_view kProgram = "quorvex";
// Last folder of the default save path. A new name here would make the default lookup miss
// progress saved under the old one.
constexpr std::string_view kDataFolderName = "quorvex";

// Applies a flag's value to the options; returns what is wrong with the value, if anything.
using Apply = std::optional<std::string> (*)(std::string_view value, LaunchOptions& options);

// One row of kFlags. An empty valueName makes parse refuse a value, a non-empty one makes it
// demand one, and the same text is shown as the placeholder in the help.
struct Flag {
  std::string_view name;
  std::string_view valueName;  // empty for a flag that takes no value
  std::string_view description;
  // Gets an empty value when the flag takes none. Parse tests for null before calling it.
  Apply apply;  // null for --help
  // Whether it may be given with --validate-content, which only checks the content and exits.
  bool withValidation = false;
};

// Quotes a value typed by the user for an error message, keeping the message on one line.
std::string quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would be
    // negative there and be taken for control characters.
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    out += control ? '?' : c;
  }
  out += "'";
  return out;
}

// Accepts the text only if the whole of it is a number that fits the type. Empty text, a leading
// space or a leading plus sign gives none, and so does a minus sign for an unsigned type.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The second test refuses trailing characters: for "12x" from_chars succeeds with 12 but stops
  // at the x. A number too large for the type is caught by the first test.
  if (error != std::errc{} || stop != end) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> applyHeadless(std::string_view /*value*/, LaunchOptions& options) {
  options.headless = true;
  return std::nullopt;
}

std::optional<std::string> applyValidateContent(std::string_view /*value*/, LaunchOptions& options) {
  options.validateContent = true;
  return std::nullopt;
}

std::optional<std::string> applyFrames(std::string_view value, LaunchOptions& options) {
  const auto frames = parseNumber<int>(value);
  // Zero is refused along with negative numbers, so a frame count set here is at least 1.
  if (!frames || *frames <= 0) {
    return "--frames expects a positive whole number, got " + quoted(value);
  }
  options.frames = *frames;
  return std::nullopt;
}

std::optional<std::string> applySeed(std::string_view value, LaunchOptions& options) {
  // Parsing straight into 32 unsigned bits does the range check: 4294967296 overflows and "-1" is
  // no unsigned number, so both are refused.
  const auto seed = parseNumber<std::uint32_t>(value);
  if (!seed) {
    return "--seed expects a whole number from 0 to " +
           std::to_string(std::numeric_limits<std::uint32_t>::max()) + ", got " + quoted(value);
  }
  options.seed = *seed;
  return std::nullopt;
}

std::optional<std::string> applyTrace(std::string_view value, LaunchOptions& options) {
  options.traceFile = value;
  return std::nullopt;
}

std::optional<std::string> applyDataDir(std::string_view value, LaunchOptions& options) {
  options.dataDir = value;
  return std::nullopt;
}

std::optional<std::string> applyContent(std::string_view value, LaunchOptions& options) {
  options.contentDir = value;
  return std::nullopt;
}

std::optional<std::string> applyScript(std::string_view value, LaunchOptions& options) {
  options.scriptFile = value;
  return std::nullopt;
}

// A screenshot is taken of a headless run, drawn offscreen.
std::optional<std::string> applyScreenshot(std::string_view value, LaunchOptions& options) {
  options.screenshotFile = value;
  options.headless = true;
  return std::nullopt;
}

std::optional<std::string> applyOffline(std::string_view /*value*/, LaunchOptions& options) {
  options.reachability = engine::Reachability::Mode::Offline;
  return std::nullopt;
}

std::optional<std::string> applyOnline(std::string_view /*value*/, LaunchOptions& options) {
  options.reachability = engine::Reachability::Mode::Online;
  return std::nullopt;
}

// Also called by applyLevels, so what is set here holds for --levels too.
std::optional<std::string> applyAutoplay(std::string_view /*value*/, LaunchOptions& options) {
  options.autoplay = true;
  options.headless = true;
  return std::nullopt;
}

// Leaves headless as it is: the flag asks for a window on a run that other flags make headless.
std::optional<std::string> applyWatch(std::string_view /*value*/, LaunchOptions& options) {
  options.watch = true;
  return std::nullopt;
}

// A range "A-B" of levels from 1, or one level "A".
std::optional<std::string> applyLevels(std::string_view value, LaunchOptions& options) {
  const std::size_t dash = value.find('-');
  const auto first = parseNumber<int>(value.substr(0, dash));
  // Without a dash, find returns npos, the substr above takes the whole text, and the one level
  // serves as both ends: "5" becomes 5 to 5. "3-7" splits into 3 and 7. "1-2-3" fails because
  // "2-3" is not a number, and "-3" because nothing stands before the dash.
  const auto last = dash == std::string_view::npos ? first : parseNumber<int>(value.substr(dash + 1));
  // The tests for a missing number must come first, since the later ones read the values. With
  // first at least 1 and last not below it, a range such as "7-3" is refused and last is at least
  // 1 too.
  if (!first || !last || *first < 1 || *last < *first) {
    return "--levels expects a level or a range of levels from 1 such as 1-20, got " + quoted(value);
  }
  options.firstLevel = *first;
  options.lastLevel = *last;
  return applyAutoplay(value, options);
}

// "WxH" in pixels, each from 1 to 16384.
std::optional<std::string> applyWindowSize(std::string_view value, LaunchOptions& options) {
  constexpr int kMax = 16384;
  const std::size_t x = value.find('x');
  const auto width = parseNumber<int>(value.substr(0, x));
  // A missing x must give none here: npos + 1 wraps to 0, so substr would return the whole text
  // and "576" would pass as 576 by 576.
  const auto height = x == std::string_view::npos ? std::nullopt : parseNumber<int>(value.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1 || *width > kMax || *height > kMax) {
    return "--window-size expects a width and a height in pixels such as 576x1248, got " + quoted(value);
  }
  options.windowSize = glm::ivec2(*width, *height);
  return std::nullopt;
}

// "T,R,B,L": four insets in pixels, 0 or more.
std::optional<std::string> applySafeArea(std::string_view value, LaunchOptions& options) {
  std::array<int, 4> insets{};
  std::string_view rest = value;
  for (std::size_t i = 0; i < insets.size(); ++i) {
    // The first three insets must end at a comma; the last takes all that remains. So "1,2,3"
    // fails at the third, which finds no comma, and "1,2,3,4,5" fails at the fourth, where "4,5"
    // is not a number.
    const std::size_t comma = i + 1 < insets.size() ? rest.find(',') : rest.size();
    const auto inset =
        comma == std::string_view::npos ? std::nullopt : parseNumber<int>(rest.substr(0, comma));
    if (!inset || *inset < 0) {
      return "--safe-area expects four insets in pixels, top,right,bottom,left such as 0,0,0,0, got " +
             quoted(value);
    }
    insets[i] = *inset;
    // Skips the number and its comma. After the last inset comma equals rest.size(), and substr
    // throws when it starts beyond the end, hence the min.
    rest = rest.substr(std::min(comma + 1, rest.size()));
  }
  // The order is that of the text: top, right, bottom, left.
  options.safeArea = {insets[0], insets[1], insets[2], insets[3]};
  return std::nullopt;
}

std::optional<std::string> applyUiReport(std::string_view /*value*/, LaunchOptions& options) {
  options.uiReport = true;
  return std::nullopt;
}

// Names the last field of a Flag, so that a row of the table does not end in a bare true. Rows
// without it keep the default, false.
constexpr bool kWithValidation = true;

// The order of the rows is the order of the help text, and decides which flag a --validate-content
// clash names first. A row's position is also its index in Given.
constexpr std::array kFlags{
    Flag{"--headless", "",
         "run without a window: the autoplay demo, for tests and machines without a display", applyHeadless,
         kWithValidation},
    Flag{"--frames", "N", "frames to run when headless (default 300, 5 s at 60 fps)", applyFrames},
    Flag{"--seed", "N", "seed of the game's random numbers, 0 to 4294967295 (default 1)", applySeed},
    Flag{"--trace", "FILE",
         "write one JSON line per notable event to FILE, whole frames at a time; exit 1 if it cannot be "
         "written",
         applyTrace, kWithValidation},
    Flag{"--data-dir", "PATH",
         "folder of saved progress (default $XDG_DATA_HOME/quorvex, else "
         "$HOME/.local/share/quorvex)",
         applyDataDir, kWithValidation},
    Flag{"--content", "PATH", "folder of the game's content files (default: content/ of the source tree)",
         applyContent, kWithValidation},
    Flag{"--script", "FILE", "play the input scripted in FILE (a regular file of at most 4 MiB)",
         applyScript},
    Flag{"--screenshot", "FILE",
         "render without a window at the window size and write the last of the --frames frames to FILE "
         "(PNG); exit 1 if it cannot be written",
         applyScreenshot},
    Flag{"--window-size", "WxH",
         "size of the window and of screenshots in pixels (default 576x1248); the screen of a headless run",
         applyWindowSize},
    Flag{"--safe-area", "T,R,B,L",
         "insets of the screen's safe area in pixels, top, right, bottom, left (default 0,0,0,0)",
         applySafeArea},
    Flag{"--ui-report", "",
         "at the end, print every visible button and text with its rect and its layout faults (JSON)",
         applyUiReport},
    Flag{"--offline", "", "play as if the network could not be reached (the offline notice shows)",
         applyOffline},
    Flag{"--online", "", "play as if the network could be reached, whatever the system says", applyOnline},
    Flag{"--validate-content", "",
         "check every content file, print one line per fault and exit (0 when there is none); it goes "
         "only with --content, --trace, --data-dir and --headless",
         applyValidateContent, kWithValidation},
    Flag{"--autoplay", "", "play by itself, headless, from the stored progress for --frames frames",
         applyAutoplay},
    Flag{"--levels", "A-B",
         "play by itself (--autoplay is implied) each level from A to B of the map list once, from a "
         "fresh data folder, one line each",
         applyLevels},
    Flag{"--watch", "",
         "show a headless run (--autoplay, --levels, --frames) in a window as it plays, at its pace",
         applyWatch},
    Flag{"--help", "", "print this help and exit, when the rest of the command line is right", nullptr,
         kWithValidation},
};

// Returns a pointer into kFlags itself, not to a copy, because parse derives the flag's index from
// that address. Names match exactly: no abbreviations and no other case.
const Flag* findFlag(std::string_view name) {
  const auto* found =
      std::find_if(kFlags.begin(), kFlags.end(), [name](const Flag& flag) { return flag.name == name; });
  return found == kFlags.end() ? nullptr : found;
}

// The name must be in kFlags, since finding it is the loop's one way to end. Renaming a flag in
// the table means renaming it in the calls below as well.
constexpr std::size_t indexOf(std::string_view name) {
  std::size_t index = 0;
  while (kFlags[index].name != name) ++index;
  return index;
}

using Given = std::array<bool, kFlags.size()>;

// What is wrong with the flags given together, whatever their order.
std::optional<std::string> clashBetween(const Given& given) {
  // Both flags write the same option, so without this check the later one on the command line
  // would silently win.
  if (given[indexOf("--online")] && given[indexOf("--offline")]) {
    return "--online and --offline cannot go together";
  }
  if (given[indexOf("--validate-content")]) {
    for (std::size_t i = 0; i < kFlags.size(); ++i) {
      // Walks the table, not the command line: for --validate-content --seed 1 --frames 5 the
      // message names --frames, whose row comes first. --validate-content is itself marked as
      // allowed, so it does not clash with itself.
      if (given[i] && !kFlags[i].withValidation) {
        return "--validate-content only checks the content and exits: " + std::string(kFlags[i].name) +
               " cannot go with it";
      }
    }
  }
  return std::nullopt;
}

// Adds the program name in front, so callers pass the bare message.
CommandLine::Result failure(std::string what) {
  CommandLine::Result result;
  result.status = CommandLine::Status::Error;
  result.error = std::string(kProgram) + ": " + std::move(what);
  return result;
}

}  // namespace

// Uses the real environment and the content folder fixed at build time.
CommandLine::CommandLine() : CommandLine(processEnvironment, QUORVEX_CONTENT_DIR) {}

// Takes the environment as a function, so a caller can supply its own variables. The content
// folder is used when --content is not given.
CommandLine::CommandLine(Environment environment, std::filesystem::path defaultContentDir)
    : environment_(std::move(environment)), defaultContentDir_(std::move(defaultContentDir)) {}

// Expects the arguments without the program name and stops at the first error. The status is not
// set on success: the result then keeps the one Result starts with.
CommandLine::Result CommandLine::parse(std::span<const std::string> args) const {
  Result result;
  Given given{};

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!arg.starts_with("-")) {
      return failure("unexpected argument " + quoted(arg) + " (try --help)");
    }
    // Splits at the first equals sign, so a value may contain more of them: --trace=a=b gives the
    // value a=b. Without one, substr(0, npos) keeps the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const Flag* const flag = findFlag(name);
    if (flag == nullptr) {
      return failure("unknown flag " + quoted(name) + " (try --help)");
    }
    // The flag's distance from the start of the table is its index in given.
    bool& seen = given[static_cast<std::size_t>(flag - kFlags.data())];
    if (seen) {
      return failure(std::string(flag->name) + " is given twice; give each flag once");
    }
    seen = true;

    std::string_view value;
    if (flag->valueName.empty()) {
      if (equals != std::string_view::npos) {
        return failure(std::string(flag->name) + " takes no value");
      }
    } else if (equals != std::string_view::npos) {
      // This form takes any non-empty text, so it is the way to pass a value that begins with two
      // dashes.
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      // Steps i past the value so the loop does not read it as a flag. An argument starting with
      // two dashes is left alone: --seed --headless reports that --seed needs a value. One dash is
      // let through, so --frames -5 reaches applyFrames and gets its more exact message.
      value = args[++i];
    }
    // Catches both a missing value and an empty one, as in --seed= with nothing after it.
    if (!flag->valueName.empty() && value.empty()) {
      return failure(std::string(flag->name) + " needs a value: " + std::string(flag->name) + " " +
                     std::string(flag->valueName));
    }

    if (flag->apply != nullptr) {
      if (auto problem = flag->apply(value, result.options)) {
        return failure(std::move(*problem));
      }
    }
  }

  if (auto clash = clashBetween(given)) {
    return failure(std::move(*clash));
  }
  // Comes after the loop and the clash check, so an error elsewhere on the line wins over help,
  // and before the folder defaults, so help works with neither HOME nor XDG_DATA_HOME set.
  if (given[indexOf("--help")]) {
    result.status = Status::Help;
    return result;
  }

  // An empty value is refused above, so an empty folder here means the flag was not given.
  if (result.options.dataDir.empty()) {
    // The environment is consulted just in this case, so with --data-dir a run needs neither
    // variable.
    auto dataDir = defaultDataDir();
    if (!dataDir) {
      return failure("no folder for saved progress: set XDG_DATA_HOME or HOME, or pass --data-dir PATH");
    }
    result.options.dataDir = std::move(*dataDir);
  }
  if (result.options.contentDir.empty()) {
    result.options.contentDir = defaultContentDir_;
  }
  return result;
}

// Returns none when the program should go on, otherwise the exit status to end with. The caller's
// options are written in the first case alone; help goes to out and errors go to err.
std::optional<int> CommandLine::parse(int argc, const char* const* argv, LaunchOptions& options,
                                      std::ostream& out, std::ostream& err) const {
  // Drops the program name. With argc 3 the range is argv[1] and argv[2]; with argc 0 both ends
  // are argv itself, so the list is empty and nothing is read.
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + std::max(argc, 0));
  Result result = parse(args);
  switch (result.status) {
    case Status::Run:
      options = std::move(result.options);
      return std::nullopt;
    case Status::Help:
      out << helpText();
      return 0;
    case Status::Error:
      err << result.error << '\n';
      return kUsageError;
  }
  // The switch covers the three statuses and each case returns, so this line serves a status
  // outside them and ends the function with a value.
  return kUsageError;
}

std::string CommandLine::helpText() {
  std::size_t width = 0;
  for (const Flag& flag : kFlags) {
    // The 1 is the space between name and value. It is counted for flags without a value too, so
    // --validate-content takes 19 columns, as many as --safe-area T,R,B,L.
    width = std::max(width, flag.name.size() + 1 + flag.valueName.size());
  }
  std::string text = "Usage: " + std::string(kProgram) + " [FLAG]...\n";
  text += "Flags take their value as the next argument or after '=' (--seed 7, --seed=7), in any order.\n";
  text += "Each flag is given at most once. A bad command line prints one line and exits with status 2.\n";
  for (const Flag& flag : kFlags) {
    std::string usage(flag.name);
    if (!flag.valueName.empty()) {
      usage += " ";
      usage += flag.valueName;
    }
    // Pads the usage so the descriptions line up. It cannot cut anything off, because width is the
    // largest length measured above.
    usage.resize(width, ' ');
    text += "  " + usage + "  " + std::string(flag.description) + "\n";
  }
  return text;
}

// Keeps an unset variable (none) apart from one set to nothing (an empty string). The text is
// copied at once, as a later change to the environment may invalidate the pointer from getenv.
std::optional<std::string> CommandLine::processEnvironment(const std::string& name) {
  const char* const value = std::getenv(name.c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

// Tries XDG_DATA_HOME, then HOME, and gives none if neither will do, which parse reports as an
// error. XDG_DATA_HOME=/data gives /data/quorvex. The path is only put together here; no folder is
// created or looked for.
std::optional<std::filesystem::path> CommandLine::defaultDataDir() const {
  // Following the XDG base directory rules, an empty or relative XDG_DATA_HOME is ignored.
  if (const auto xdg = environment_("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / kDataFolderName;
  }
  // An empty HOME is passed over, since it would yield the relative path .local/share/quorvex,
  // which depends on the working directory.
  if (const auto home = environment_("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".local" / "share" / kDataFolderName;
  }
  return std::nullopt;
}

}  // namespace Quorvex
