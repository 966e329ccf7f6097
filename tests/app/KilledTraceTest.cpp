// The trace of a run killed at a random moment: the game's own program plays by itself and is
// stopped with SIGKILL, and what it wrote must be the start of the trace of the same run left to
// finish, cut after the last line of a frame.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/BootFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    begin = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// The frame number a trace line starts with: {"frame":N,...
long frameOf(const std::string& line) {
  return std::stol(line.substr(line.find(':') + 1));
}

class KilledTraceTest : public QuorvexTest::BootFixture {
 protected:
  // Starts the program playing by itself for `frames` frames with its trace in `trace`, from a
  // fresh data folder (the same path each time, as the trace names it).
  pid_t start(int frames, const fs::path& trace) {
    fs::remove_all(root / "data");
    const std::vector<std::string> args = {
        QUORVEX_PROGRAM, "--autoplay",  "--frames",   std::to_string(frames),
        "--seed",        "3",           "--data-dir", (root / "data").string(),
        "--trace",       trace.string()};
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, QUORVEX_PROGRAM, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    return failed == 0 ? pid : -1;
  }

  // When the trace's first lines (the boot's) came out, waiting at most a minute for them.
  static Clock::time_point firstLines(const fs::path& trace) {
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(1);
    for (std::error_code error; Clock::now() < deadline;) {
      if (fs::file_size(trace, error) > 0 && !error) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Clock::now();
  }

  static int wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
};

TEST_F(KilledTraceTest, AKilledRunLeavesWholeLinesOfFinishedFrames) {
  constexpr int kFrames = 900;
  constexpr int kKills = 20;
  const fs::path whole = root / "whole.trace";
  const pid_t reference = start(kFrames, whole);
  ASSERT_GT(reference, 0);
  const Clock::time_point booted = firstLines(whole);
  const int finished = wait(reference);
  ASSERT_TRUE(WIFEXITED(finished) && WEXITSTATUS(finished) == 0) << "status " << finished;
  const auto frames = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - booted);
  const std::string full = read(whole);
  const std::vector<std::string> lines = linesOf(full);
  ASSERT_GT(lines.size(), 100U);
  const long lastFrame = frameOf(lines.back());

  std::mt19937 random(7);
  // A moment while the frames run: the boot, the same every time, is not what is tested.
  std::uniform_int_distribution<long> moment(0, frames.count() * 9 / 10);
  int cutMidRun = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const fs::path trace = root / ("killed-" + std::to_string(kill) + ".trace");
    const pid_t pid = start(kFrames, trace);
    ASSERT_GT(pid, 0);
    firstLines(trace);
    const long after = moment(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(after));
    ::kill(pid, SIGKILL);
    wait(pid);

    SCOPED_TRACE("killed " + std::to_string(after) + " ms after the boot");
    const std::string text = read(trace);
    if (text.empty()) continue;  // before the first frame ended
    ASSERT_EQ(full.compare(0, text.size(), text), 0) << "not the start of the finished run's trace";
    if (text.back() != '\n') {
      ADD_FAILURE() << "ends mid-line: " << text.substr(text.rfind('\n') + 1);
      continue;
    }
    const std::vector<std::string> kept = linesOf(text);
    if (kept.size() == lines.size()) continue;
    ++cutMidRun;
    const long frame = frameOf(kept.back());
    // Only the lines after the last frame (the run's end) share its frame number.
    EXPECT_TRUE(frameOf(lines[kept.size()]) > frame || frame == lastFrame)
        << "cut inside frame " << frame << ": " << kept.back() << " / " << lines[kept.size()];
  }
  RecordProperty("kills_while_the_frames_ran", cutMidRun);
  EXPECT_GE(cutMidRun, kKills / 2) << "too few kills landed while the frames ran";
}

}  // namespace
