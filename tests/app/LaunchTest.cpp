// Whole command lines as the program runs them: read, then played on the real content. What
// cannot be done comes out as one line and a failing exit status, whatever order the flags are in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "tests/support/BootFixture.h"
#include "tests/support/FlagOrders.h"

namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& arg : args) out += (out.empty() ? "" : " ") + arg;
  return out;
}

class LaunchTest : public QuorvexTest::BootFixture {
 protected:
  // Runs a command line the way main() does, in the test's own data folder.
  int launch(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.push_back("--data-dir=" + (root / "data").string());
    std::vector<const char*> argv{"quorvex"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    Quorvex::LaunchOptions launched;
    if (auto exit =
            Quorvex::CommandLine{}.parse(static_cast<int>(argv.size()), argv.data(), launched, out, err))
      return *exit;
    return Quorvex::Application(std::move(launched), out, err).run();
  }
};

// Two parts of a command line, and the one line and exit status they give in either order.
struct RefusedCase {
  std::vector<std::string> first;
  std::vector<std::string> second;
  int exit;
  std::string line;  // the whole of standard error, less "quorvex: " and the newline
};

TEST_F(LaunchTest, WhatCannotBeDoneIsOneLineAndAFailingStatusInEitherOrder) {
  const fs::path folder = root / "folder";
  fs::create_directories(folder);
  const fs::path huge = root / "huge.txt";
  {
    // Valid lines, just past the 4 MiB a script may have.
    std::ofstream file(huge, std::ios::binary);
    const std::string line = "frame 1 key O\n";
    for (std::size_t size = 0; size <= std::size_t{4} << 20; size += line.size()) file << line;
  }
  const std::vector<std::string> shortRun = {"--headless", "--frames", "2"};
  const std::vector<RefusedCase> cases = {
      {{"--script", "/dev/zero"}, shortRun, 2, "/dev/zero: not a regular file"},
      {{"--script", folder.string()}, shortRun, 2, folder.string() + ": not a regular file"},
      {{"--script", huge.string()}, shortRun, 2, huge.string() + ": larger than 4 MiB"},
      {{"--trace", "/dev/full"},
       shortRun,
       1,
       "cannot write the trace file /dev/full: No space left on device"},
      {{"--screenshot", "/dev/full"},
       {"--frames", "2"},
       1,
       "cannot write the picture /dev/full: No space left on device"},
      {{"--levels", "21-25"},
       {"--autoplay"},
       2,
       "--levels 21-25 asks for levels past the last map: the map list holds 20 maps (levels 1 to 20)"},
      {{"--levels=19-21"},
       {"--seed", "3"},
       2,
       "--levels 19-21 asks for levels past the last map: the map list holds 20 maps (levels 1 to 20)"},
      {{"--validate-content"},
       {"--autoplay"},
       2,
       "--validate-content only checks the content and exits: --autoplay cannot go with it"},
      {{"--help"}, {"--frames", "abc"}, 2, "--frames expects a positive whole number, got 'abc'"},
      {{"--seed", "3"},
       {"--seed", "9", "--headless", "--frames=1"},
       2,
       "--seed is given twice; give each flag once"},
      {{"--online"},
       {"--offline", "--headless", "--frames=1"},
       2,
       "--online and --offline cannot go together"},
  };
  for (const RefusedCase& c : cases) {
    for (const auto& args : QuorvexTest::bothOrders(c.first, c.second)) {
      SCOPED_TRACE(joined(args));
      EXPECT_EQ(launch(args), c.exit) << out.str();
      EXPECT_EQ(err.str(), "quorvex: " + c.line + "\n");
    }
  }
}

TEST_F(LaunchTest, HelpIsPrintedWhenTheRestOfTheCommandLineIsRight) {
  for (const auto& args : {std::vector<std::string>{"--help", "--frames", "10"},
                           std::vector<std::string>{"--frames", "10", "--help"}}) {
    SCOPED_TRACE(joined(args));
    EXPECT_EQ(launch(args), 0);
    EXPECT_EQ(out.str(), Quorvex::CommandLine::helpText());
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
