/*
 * Checks what CommandLine makes of arguments and environment, mostly with tables of cases run in a
 * loop. The larger tables send each case both to the vector form of parse, which returns a status
 * with options or an error, and through runArgv to the argv form, which writes to streams and
 * gives an exit code, so the two forms are held to the same result. The environment and the
 * default content folder are injected by commandLine(), which keeps those cases independent of the
 * machine; the last test uses a default-built CommandLine instead.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FlagOrders.h"

namespace Quorvex {

// GoogleTest finds this by argument-dependent lookup when a comparison of options fails, so it
// must stay in the namespace Quorvex and outside the unnamed one. An unset window size prints as
// "-", which no real size such as 360x840 can be mistaken for.
void PrintTo(const LaunchOptions& o, std::ostream* os) {
  *os << "{headless=" << o.headless << " frames=" << o.frames << " seed=" << o.seed
      << " trace=" << o.traceFile << " dataDir=" << o.dataDir << " contentDir=" << o.contentDir
      << " script=" << o.scriptFile << " reachability=" << static_cast<int>(o.reachability)
      << " validateContent=" << o.validateContent << " windowSize="
      << (o.windowSize ? std::to_string(o.windowSize->x) + "x" + std::to_string(o.windowSize->y) : "-")
      << " safeArea=" << o.safeArea.top << "," << o.safeArea.right << "," << o.safeArea.bottom << ","
      << o.safeArea.left << " uiReport=" << o.uiReport << "}";
}

namespace {

using Env = std::map<std::string, std::string>;
using Reachability = engine::Reachability::Mode;

// Handed to CommandLine as its default content folder, so a case without --content must come back
// with this path.
const std::filesystem::path kContent = "/src/quorvex/content";
// The data folder that follows from HOME in kHomeOnly: /home/tester with .local/share/quorvex
// added. The two constants must change together.
const std::filesystem::path kHomeData = "/home/tester/.local/share/quorvex";
const Env kHomeOnly = {{"HOME", "/home/tester"}};

// Builds a CommandLine that reads `env` in place of the process environment. The lambda holds its
// own copy of the map, so the result may outlive the argument.
CommandLine commandLine(const Env& env) {
  return {[env](const std::string& name) -> std::optional<std::string> {
            const auto found = env.find(name);
            if (found == env.end()) {
              // An absent variable gives nothing, while one set to "" gives an empty string; the
              // environment cases below test both.
              return std::nullopt;
            }
            return found->second;
          },
          kContent};
}

// Names the running case in a failure's trace. An empty list gives an empty string, so the case
// without arguments has a blank trace.
std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& arg : args) {
    out += (out.empty() ? "" : " ") + arg;
  }
  return out;
}

// Runs the argv entry point the way main() does.
struct ArgvRun {
  // Empty when the program is to go on and run; otherwise the code to exit with.
  std::optional<int> exit;
  LaunchOptions options;
  std::string out;
  std::string err;
};

ArgvRun runArgv(const CommandLine& cl, const std::vector<std::string>& args) {
  // The program's name takes slot 0 as in a real argv, so the arguments under test begin at index
  // 1. The pointers refer to the strings in `args`, which stay alive for the whole call.
  std::vector<const char*> argv{"quorvex"};
  for (const auto& arg : args) {
    argv.push_back(arg.c_str());
  }
  std::ostringstream out;
  std::ostringstream err;
  ArgvRun run;
  run.exit = cl.parse(static_cast<int>(argv.size()), argv.data(), run.options, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The expected options are compared whole. A field left out of the initialiser keeps its default,
// so a flag that also changed another compared option would fail its case.
struct GoodCase {
  std::vector<std::string> args;
  LaunchOptions expected;
};

// Each accepted line must give Run and the expected options, and the argv form must leave both
// streams empty.
TEST(CommandLineTest, AcceptsGoodCommandLines) {
  // Values are tried as a separate argument and after "=", and at their limits: 2147483647 is the
  // largest 32-bit signed number, 4294967295 the largest unsigned one. Only the first "=" splits,
  // so --trace=a=b.jsonl names the file a=b.jsonl. --autoplay turns headless on, --levels turns on
  // both, and a single level such as 7 is a range from 7 to 7.
  const std::vector<GoodCase> cases = {
      {{}, {.dataDir = kHomeData, .contentDir = kContent}},
      {{"--headless"}, {.headless = true, .dataDir = kHomeData, .contentDir = kContent}},
      {{"--frames", "120"}, {.frames = 120, .dataDir = kHomeData, .contentDir = kContent}},
      {{"--frames=1"}, {.frames = 1, .dataDir = kHomeData, .contentDir = kContent}},
      {{"--frames", "2147483647"}, {.frames = 2147483647, .dataDir = kHomeData, .contentDir = kContent}},
      {{"--seed", "0"}, {.seed = 0, .dataDir = kHomeData, .contentDir = kContent}},
      {{"--seed=4294967295"}, {.seed = 4294967295U, .dataDir = kHomeData, .contentDir = kContent}},
      {{"--trace", "run.jsonl"}, {.traceFile = "run.jsonl", .dataDir = kHomeData, .contentDir = kContent}},
      {{"--trace=a=b.jsonl"}, {.traceFile = "a=b.jsonl", .dataDir = kHomeData, .contentDir = kContent}},
      {{"--data-dir", "/tmp/save"}, {.dataDir = "/tmp/save", .contentDir = kContent}},
      {{"--content=/opt/content"}, {.dataDir = kHomeData, .contentDir = "/opt/content"}},
      {{"--script", "taps.json"}, {.dataDir = kHomeData, .contentDir = kContent, .scriptFile = "taps.json"}},
      {{"--offline"}, {.dataDir = kHomeData, .contentDir = kContent, .reachability = Reachability::Offline}},
      {{"--online"}, {.dataDir = kHomeData, .contentDir = kContent, .reachability = Reachability::Online}},
      {{"--validate-content"}, {.dataDir = kHomeData, .contentDir = kContent, .validateContent = true}},
      {{"--validate-content", "--content=/c"},
       {.dataDir = kHomeData, .contentDir = "/c", .validateContent = true}},
      {{"--autoplay"}, {.headless = true, .dataDir = kHomeData, .contentDir = kContent, .autoplay = true}},
      {{"--levels", "1-20"},
       {.headless = true,
        .dataDir = kHomeData,
        .contentDir = kContent,
        .autoplay = true,
        .firstLevel = 1,
        .lastLevel = 20}},
      {{"--autoplay", "--levels=7"},
       {.headless = true,
        .dataDir = kHomeData,
        .contentDir = kContent,
        .autoplay = true,
        .firstLevel = 7,
        .lastLevel = 7}},
      {{"--window-size", "360x840"},
       {.dataDir = kHomeData, .contentDir = kContent, .windowSize = glm::ivec2(360, 840)}},
      {{"--window-size=1x16384"},
       {.dataDir = kHomeData, .contentDir = kContent, .windowSize = glm::ivec2(1, 16384)}},
      {{"--safe-area", "141,0,102,0"},
       {.dataDir = kHomeData, .contentDir = kContent, .safeArea = {141, 0, 102, 0}}},
      {{"--safe-area=0,44,21,44"},
       {.dataDir = kHomeData, .contentDir = kContent, .safeArea = {0, 44, 21, 44}}},
      {{"--ui-report"}, {.dataDir = kHomeData, .contentDir = kContent, .uiReport = true}},
      {{"--headless", "--frames=600", "--seed", "42", "--trace", "t.jsonl", "--data-dir=/d", "--content",
        "/c", "--script=s.json"},
       {.headless = true,
        .frames = 600,
        .seed = 42,
        .traceFile = "t.jsonl",
        .dataDir = "/d",
        .contentDir = "/c",
        .scriptFile = "s.json"}},
  };
  const CommandLine cl = commandLine(kHomeOnly);
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const auto result = cl.parse(c.args);
    // Stops the test at the first line that is refused, since its options would mean nothing; the
    // parser's own message is printed with the failure.
    ASSERT_EQ(result.status, CommandLine::Status::Run) << result.error;
    EXPECT_EQ(result.options, c.expected);

    const ArgvRun run = runArgv(cl, c.args);
    EXPECT_EQ(run.exit, std::nullopt);
    EXPECT_EQ(run.options, c.expected);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

struct BadCase {
  std::vector<std::string> args;
  std::string named;  // what the message must name
};

// Each refused line must give one message that starts with the program's name and contains the
// case's `named` text, with the usage exit code and nothing on standard output.
TEST(CommandLineTest, RefusesBadCommandLinesWithOneLineNamingTheFlag) {
  // Many entries sit just outside what is accepted: 2147483648 and 4294967296 are one past the
  // limits for frames and seed, and 16385 is one past the widest window. A following flag is not
  // taken as a value, so --frames --headless is an error about --frames. Leading blanks, a plus
  // sign, trailing letters and an upper-case X in a size are refused too. A repeated flag is an
  // error even when both values agree.
  const std::vector<BadCase> cases = {
      {{"--bogus"}, "--bogus"},
      {{"--bogus=1"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"level3"}, "level3"},
      {{"--headless=yes"}, "--headless"},
      {{"--validate-content=all"}, "--validate-content"},
      {{"--help=1"}, "--help"},
      {{"--frames"}, "--frames"},
      {{"--frames="}, "--frames"},
      {{"--frames", "--headless"}, "--frames"},
      {{"--frames", "abc"}, "--frames"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "-5"}, "--frames"},
      {{"--frames", "2147483648"}, "--frames"},
      {{"--frames", "12x"}, "--frames"},
      {{"--frames", " 5"}, "--frames"},
      {{"--frames=+5"}, "--frames"},
      {{"--frames", "1.5"}, "--frames"},
      {{"--frames", "1\n2"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--seed=seven"}, "--seed"},
      {{"--seed"}, "--seed"},
      {{"--trace"}, "--trace"},
      {{"--data-dir="}, "--data-dir"},
      {{"--content", "--headless"}, "--content"},
      {{"--script"}, "--script"},
      {{"--offline=yes"}, "--offline"},
      {{"--online=1"}, "--online"},
      {{"--headless", "--frames", "10", "--seed", "x"}, "--seed"},
      {{"--autoplay=yes"}, "--autoplay"},
      {{"--levels"}, "--levels"},
      {{"--levels", "0-3"}, "--levels"},
      {{"--levels", "5-2"}, "--levels"},
      {{"--levels", "1-"}, "--levels"},
      {{"--levels", "-4"}, "--levels"},
      {{"--levels", "1-2-3"}, "--levels"},
      {{"--window-size"}, "--window-size"},
      {{"--window-size", "360"}, "--window-size"},
      {{"--window-size", "360x"}, "--window-size"},
      {{"--window-size", "0x640"}, "--window-size"},
      {{"--window-size", "360x-640"}, "--window-size"},
      {{"--window-size", "360x640x2"}, "--window-size"},
      {{"--window-size", "16385x640"}, "--window-size"},
      {{"--window-size", "360X640"}, "--window-size"},
      {{"--safe-area", "1,2,3"}, "--safe-area"},
      {{"--safe-area", "1,2,3,4,5"}, "--safe-area"},
      {{"--safe-area", "1,-2,3,4"}, "--safe-area"},
      {{"--safe-area", "1,,3,4"}, "--safe-area"},
      {{"--safe-area", "a,b,c,d"}, "--safe-area"},
      {{"--ui-report=yes"}, "--ui-report"},
      {{"--seed", "3", "--seed", "9"}, "--seed is given twice"},
      {{"--frames=5", "--frames=5"}, "--frames is given twice"},
      {{"--headless", "--autoplay", "--headless"}, "--headless is given twice"},
      {{"--levels", "1", "--levels", "2"}, "--levels is given twice"},
      {{"--help", "--help"}, "--help is given twice"},
      {{"--online", "--offline"}, "--online and --offline"},
  };
  const CommandLine cl = commandLine(kHomeOnly);
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const auto result = cl.parse(c.args);
    ASSERT_EQ(result.status, CommandLine::Status::Error);
    EXPECT_TRUE(result.error.starts_with("quorvex: ")) << result.error;
    EXPECT_NE(result.error.find(c.named), std::string::npos) << result.error;
    // Matters most for the value "1\n2": if the message quotes it, the line break must not come
    // through.
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;

    const ArgvRun run = runArgv(cl, c.args);
    // Compared with the constant and then with the number, so that a changed constant is noticed
    // too: scripts see the 2, not the name.
    EXPECT_EQ(run.exit, CommandLine::kUsageError);
    EXPECT_EQ(run.exit, 2);
    // Both forms share one message; the argv form adds only the line break that ends it.
    EXPECT_EQ(run.err, result.error + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// Two parts of a command line, and what they come to in either order.
struct OrderCase {
  // The parts are kept whole when they are swapped, so a flag stays in front of its value.
  std::vector<std::string> first;
  std::vector<std::string> second;
  CommandLine::Status status;
  std::string named{};                      // what an error must name
  std::optional<LaunchOptions> expected{};  // what a run must be given
};

// Runs the two parts of a case in both orders and demands the same outcome, so neither a refusal
// nor a help request may depend on which flag was read first.
TEST(CommandLineTest, FlagsMeanTheSameInEitherOrder) {
  using Status = CommandLine::Status;
  // The common start of the messages for flags that cannot accompany --validate-content. Each case
  // adds the flag to be named after it, which also fixes which of the two flags the message
  // blames.
  const std::string clash = "--validate-content only checks the content and exits: ";
  // Shared by the two cases that differ only in whether --autoplay is written out beside --levels
  // 3-4.
  const LaunchOptions levels3to4 = {.headless = true,
                                    .seed = 5,
                                    .dataDir = kHomeData,
                                    .contentDir = kContent,
                                    .autoplay = true,
                                    .firstLevel = 3,
                                    .lastLevel = 4};
  // Help does not hide a mistake: --help with --frames abc is an error in both orders, and help is
  // given only when the rest of the line is valid. --validate-content refuses flags that steer a
  // run, even --safe-area with four zeros, but goes with --headless, --content, --trace and
  // --data-dir.
  const std::vector<OrderCase> cases = {
      {{"--help"}, {"--frames", "abc"}, Status::Error, "--frames expects a positive whole number"},
      {{"--help"}, {"--bogus"}, Status::Error, "--bogus"},
      {{"--help"}, {"--seed"}, Status::Error, "--seed needs a value"},
      {{"--help"}, {"--frames", "10", "--offline"}, Status::Help},
      {{"--help"}, {"--validate-content", "--content", "/c"}, Status::Help},
      {{"--help"}, {"--validate-content", "--autoplay"}, Status::Error, clash + "--autoplay"},
      {{"--seed", "3"}, {"--seed", "9"}, Status::Error, "--seed is given twice"},
      {{"--seed=3"}, {"--frames", "9", "--seed", "3"}, Status::Error, "--seed is given twice"},
      {{"--online"}, {"--offline"}, Status::Error, "--online and --offline cannot go together"},
      {{"--validate-content"}, {"--autoplay"}, Status::Error, clash + "--autoplay cannot go with it"},
      {{"--validate-content"}, {"--levels", "1-20"}, Status::Error, clash + "--levels"},
      {{"--validate-content"}, {"--frames", "10"}, Status::Error, clash + "--frames"},
      {{"--validate-content"}, {"--seed", "1"}, Status::Error, clash + "--seed"},
      {{"--validate-content"}, {"--script", "s.txt"}, Status::Error, clash + "--script"},
      {{"--validate-content"}, {"--screenshot", "p.png"}, Status::Error, clash + "--screenshot"},
      {{"--validate-content"}, {"--window-size", "360x640"}, Status::Error, clash + "--window-size"},
      {{"--validate-content"}, {"--safe-area", "0,0,0,0"}, Status::Error, clash + "--safe-area"},
      {{"--validate-content"}, {"--ui-report"}, Status::Error, clash + "--ui-report"},
      {{"--validate-content"}, {"--offline"}, Status::Error, clash + "--offline"},
      {{"--validate-content"}, {"--watch"}, Status::Error, clash + "--watch"},
      {{"--validate-content"},
       {"--headless", "--content", "/c", "--trace", "t.jsonl", "--data-dir", "/d"},
       Status::Run,
       "",
       LaunchOptions{.headless = true,
                     .traceFile = "t.jsonl",
                     .dataDir = "/d",
                     .contentDir = "/c",
                     .validateContent = true}},
      // --levels plays by itself: --autoplay is implied, and may be given too.
      {{"--levels", "3-4"}, {"--seed", "5"}, Status::Run, "", levels3to4},
      {{"--levels=3-4"}, {"--autoplay", "--seed=5"}, Status::Run, "", levels3to4},
  };
  const CommandLine cl = commandLine(kHomeOnly);
  for (const auto& c : cases) {
    // An order that fails is named by its own trace, since the joined arguments show which part
    // came first.
    for (const auto& args : QuorvexTest::bothOrders(c.first, c.second)) {
      SCOPED_TRACE(joined(args));
      const auto result = cl.parse(args);
      // The parser's error text is printed on a mismatch, because a wrong status is most often an
      // unexpected refusal.
      EXPECT_EQ(result.status, c.status) << result.error;
      const ArgvRun run = runArgv(cl, args);
      switch (c.status) {
        case Status::Error:
          EXPECT_NE(result.error.find(c.named), std::string::npos) << result.error;
          EXPECT_EQ(run.exit, CommandLine::kUsageError);
          EXPECT_EQ(run.err, result.error + "\n");
          EXPECT_EQ(run.out, "");
          break;
        case Status::Help:
          // Help exits with 0 and writes to standard output, unlike an error, which exits with the
          // usage code and writes to the error stream.
          EXPECT_EQ(run.exit, 0);
          EXPECT_EQ(run.out, CommandLine::helpText());
          EXPECT_EQ(run.err, "");
          break;
        case Status::Run:
          EXPECT_EQ(run.exit, std::nullopt) << run.err;
          // Guards the dereference below: a Run case added to the table without expected options
          // stops here with a failure.
          ASSERT_TRUE(c.expected.has_value());
          EXPECT_EQ(result.options, *c.expected);
          break;
      }
    }
  }
}

// One environment and the data folder it should lead to when --data-dir is not given.
struct EnvCase {
  const char* what;
  Env env;
  std::optional<std::filesystem::path> dataDir;  // nothing: no data folder can be found
};

// The default data folder is worked out from the environment alone, and --data-dir must override
// it whatever the environment holds.
TEST(CommandLineTest, DefaultDataFolderFollowsTheEnvironment) {
  // XDG_DATA_HOME gets "quorvex" added directly, while HOME gets .local/share/quorvex. An empty or
  // relative XDG_DATA_HOME counts as unset: with "rel" and a HOME the result is the HOME folder,
  // and with "rel" alone there is none.
  const std::vector<EnvCase> cases = {
      {"XDG_DATA_HOME wins over HOME", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/tester"}}, "/xdg/quorvex"},
      {"XDG_DATA_HOME alone", {{"XDG_DATA_HOME", "/xdg"}}, "/xdg/quorvex"},
      {"HOME alone", kHomeOnly, kHomeData},
      {"empty XDG_DATA_HOME is ignored", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/tester"}}, kHomeData},
      {"relative XDG_DATA_HOME is ignored", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/tester"}}, kHomeData},
      {"neither", {}, std::nullopt},
      {"empty HOME", {{"HOME", ""}}, std::nullopt},
      {"relative XDG_DATA_HOME and no HOME", {{"XDG_DATA_HOME", "rel"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, because the environment is fixed when the CommandLine is made.
    const CommandLine cl = commandLine(c.env);
    const auto result = cl.parse(std::vector<std::string>{});
    if (c.dataDir) {
      ASSERT_EQ(result.status, CommandLine::Status::Run) << result.error;
      EXPECT_EQ(result.options.dataDir, *c.dataDir);
    } else {
      ASSERT_EQ(result.status, CommandLine::Status::Error);
      // With no folder to be found the message must point to the flag that solves it.
      EXPECT_NE(result.error.find("--data-dir"), std::string::npos) << result.error;
      EXPECT_EQ(runArgv(cl, {}).exit, CommandLine::kUsageError);
    }
    // Run for the failing environments too: an explicit folder has to be enough when neither
    // variable is usable.
    const auto given = cl.parse(std::vector<std::string>{"--data-dir", "/given"});
    ASSERT_EQ(given.status, CommandLine::Status::Run) << given.error;
    EXPECT_EQ(given.options.dataDir, "/given");
  }
}

TEST(CommandLineTest, HelpGoesToStandardOutputAndExitsZero) {
  const CommandLine cl = commandLine(kHomeOnly);
  // Help is asked for alone and after another valid flag, whose value must not turn the request
  // into a run.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"--frames", "10", "--help"}}) {
    SCOPED_TRACE(joined(args));
    EXPECT_EQ(cl.parse(args).status, CommandLine::Status::Help);
    const ArgvRun run = runArgv(cl, args);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, CommandLine::helpText());
    EXPECT_EQ(run.err, "");
  }
}

// Looks for each flag below in the help text as a line of its own that also carries a description.
TEST(CommandLineTest, HelpListsEveryFlagOnOneLine) {
  const std::string help = CommandLine::helpText();
  for (const char* flag :
       {"--headless", "--frames N", "--seed N", "--trace FILE", "--data-dir PATH", "--content PATH",
        "--script FILE", "--offline", "--online", "--validate-content", "--help"}) {
    SCOPED_TRACE(flag);
    std::istringstream lines(help);
    int mentions = 0;
    // Two blanks, the flag with its value's name, then a blank. The closing blank stops a longer
    // flag that merely begins with the same letters from matching.
    const std::string prefix = std::string("  ") + flag + " ";
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with(prefix)) {
        ++mentions;
        // Searches from the end of the prefix for anything but a blank, so a line that ends after
        // the flag's name fails.
        EXPECT_NE(line.find_first_not_of(' ', prefix.size()), std::string::npos)
            << "no description: " << line;
      }
    }
    // Zero means the flag is missing from the help, two that it is listed twice.
    EXPECT_EQ(mentions, 1);
  }
}

TEST(CommandLineTest, DefaultContentIsTheSourceTreeContentFolder) {
  // This CommandLine reads its real defaults. --data-dir is given so that the outcome does not
  // hang on the variables of the machine running the test.
  const auto result = CommandLine{}.parse(std::vector<std::string>{"--data-dir", "/d"});
  ASSERT_EQ(result.status, CommandLine::Status::Run) << result.error;
  EXPECT_EQ(result.options.contentDir, std::filesystem::path(QUORVEX_SOURCE_DIR) / "content");
}

}  // namespace
}  // namespace Quorvex
