/*
 * Replays scripted input through the whole application and judges it by the trace file and the
 * error stream it leaves. The first test runs one script twice with one seed, compares the two
 * traces as lists of lines, then looks up single frames to see that the scripted actions took
 * effect. The second feeds in a faulty script and checks the exit code, the exact messages and
 * that no data folder appeared. Both set the fixture's options before calling run(), which builds
 * a new application from them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/BootFixture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first trace line of frame `frame` that holds `text`, or "".
std::string lineAt(const std::vector<std::string>& lines, int frame, const std::string& text) {
  // The comma after the number is part of the prefix, so a search for frame 10 does not also match
  // frame 100.
  const std::string head = "{\"frame\":" + std::to_string(frame) + ",";
  for (const std::string& line : lines) {
    // rfind with start position 0 can only match at the beginning of the line, which makes it a
    // prefix test.
    if (line.rfind(head, 0) == 0 && line.find(text) != std::string::npos) return line;
  }
  return "";
}

using ScriptedReplayTest = QuorvexTest::BootFixture;

TEST_F(ScriptedReplayTest, SameSeedAndScriptGiveTheSameTraceLineForLine) {
  write(root / "play.txt",
        "# press Play, tap where the signs are, drag the view, try the ultimate reset, leave\n"
        "frame 20 tap bPlay\n"
        "frame 40 tap 200 1150\n"
        "frame 45 tap 400 1150\n"
        "frame 50 tap 600 1150\n"
        "time 1 drag 280 700 to 420 640 in 0.3\n"
        "frame 90 key O\n"
        "frame 100 tap bBack\n");
  options.scriptFile = root / "play.txt";
  options.frames = 150;
  // The seed is set once and kept for both runs; between them only the trace path changes and the
  // data folder is removed.
  options.seed = 7;
  options.traceFile = root / "a.trace";
  ASSERT_EQ(run(), 0) << err.str();
  fs::remove_all(options.dataDir);  // a fresh install again: stored counters would differ
  options.traceFile = root / "b.trace";
  ASSERT_EQ(run(), 0) << err.str();

  const std::vector<std::string> a = linesOf(read(root / "a.trace"));
  // Comparing lists of lines instead of whole strings lets a failure point at the first differing
  // element.
  EXPECT_EQ(a, linesOf(read(root / "b.trace")));
  EXPECT_THAT(lineAt(a, 20, R"("name":"bPlay")"), HasSubstr(R"("ev":"script_tap","name":"bPlay")"));
  // The tap is traced in frame 20 and the state it leads to is looked for one frame later; the
  // Back button is checked the same way in frames 100 and 101.
  EXPECT_THAT(lineAt(a, 21, R"("ev":"state")"), HasSubstr(R"("state":"Playing")")) << "Play was pressed";
  EXPECT_THAT(lineAt(a, 40, "script_tap"), HasSubstr(R"("x":200,"y":1150,"line":3)"));
  // The drag is scripted for second 1 and expected in frame 60, so script time runs at 60 frames a
  // second here.
  EXPECT_THAT(lineAt(a, 60, "script_drag"),
              HasSubstr(R"("x":280,"y":700,"to_x":420,"to_y":640,"seconds":0.3)"));
  EXPECT_THAT(lineAt(a, 90, "script_key"), HasSubstr(R"("key":"O","line":7)"));
  EXPECT_THAT(lineAt(a, 100, R"("name":"bBack")"), HasSubstr(R"("ev":"script_tap","name":"bBack")"));
  EXPECT_THAT(lineAt(a, 101, R"("ev":"state")"), HasSubstr(R"("state":"Home")")) << "Back was pressed";
  // The comment line is no action: five taps, one drag and one key make 7.
  EXPECT_THAT(lineAt(a, 100, "script_done"), HasSubstr(R"("actions":7)"));
}

TEST_F(ScriptedReplayTest, AMalformedScriptStopsTheGameBeforeItStarts) {
  write(root / "bad.txt", "frame 10 tap bPlay\nframe 20 press 3 4\n\ntime 1 drag 1 2 3 4\n");
  options.scriptFile = root / "bad.txt";
  EXPECT_EQ(run(), 1);
  const std::string file = (root / "bad.txt").string();
  EXPECT_EQ(err.str(), "quorvex: " + file +
                           ":2: expected an action ('tap', 'drag' or 'key') after the time, " +
                           "found 'press'\nquorvex: " + file +
                           ":4: expected 'to' after the drag's start point, " + "found '3'\n");
  // SetUp only names the data folder and does not create it, so its absence shows that the run
  // ended before anything was stored.
  EXPECT_FALSE(fs::exists(options.dataDir)) << "nothing was started";
}

}  // namespace
