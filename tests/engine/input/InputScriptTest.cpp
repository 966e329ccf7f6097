/*
 * Checks the reader of text scripts that describe taps, drags and key presses: what a good script
 * turns into, and the message a bad line gives. Text is parsed together with a source name, which
 * is put in front of the messages; a file is loaded by its path. A single fault means no script is
 * returned, but reading goes on, so the faults of later lines are reported in the same pass.
 */
#include "engine/input/InputScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using engine::InputScript;
using Kind = InputScript::Kind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(InputScriptTest, ReadsEveryKindOfActionWithCommentsAndQuotedNames) {
  const InputScript::Parsed parsed = InputScript::parse(
      "# press Play, then fight\n"
      "\n"
      "frame 30 tap bPlay\n"
      "frame 40 tap \"Sign A\"   # a name with a space\n"
      "time 1.5 tap 620 1200.5\n"
      "  time 2 drag 100 900 to 500 880 in 0.4\n"
      "frame 200 key Escape\n"
      "frame 210 finger 2 tap \"Sign A\"\n"
      "frame 210 finger 10 drag 1 2 to 3 4 in 0\n",
      "fight.txt");
  // Stops here on failure, because the lines below dereference the script; the errors are printed
  // to show why.
  ASSERT_TRUE(parsed.script) << testing::PrintToString(parsed.errors);
  const auto& a = parsed.script->actions();
  // Nine lines of text, less the comment line and the blank one.
  ASSERT_EQ(a.size(), 7u);
  EXPECT_EQ(parsed.script->source(), "fight.txt");

  EXPECT_EQ(a[0].kind, Kind::TapElement);
  EXPECT_TRUE(a[0].byFrame);
  EXPECT_EQ(a[0].frame, 30);
  EXPECT_EQ(a[0].name, "bPlay");
  EXPECT_EQ(a[0].line, 3);
  EXPECT_EQ(a[1].name, "Sign A");

  // Two numbers after "tap" make a point; a word or a quoted name makes an element.
  EXPECT_EQ(a[2].kind, Kind::TapPoint);
  EXPECT_FALSE(a[2].byFrame);
  EXPECT_DOUBLE_EQ(a[2].time, 1.5);
  EXPECT_EQ(a[2].from, glm::vec2(620.0f, 1200.5f));

  EXPECT_EQ(a[3].kind, Kind::Drag);
  EXPECT_EQ(a[3].from, glm::vec2(100.0f, 900.0f));
  EXPECT_EQ(a[3].to, glm::vec2(500.0f, 880.0f));
  EXPECT_FLOAT_EQ(a[3].duration, 0.4f);
  // The spaces in front of "time" neither matter to the parser nor change the line number.
  EXPECT_EQ(a[3].line, 6);

  EXPECT_EQ(a[4].kind, Kind::Key);
  EXPECT_EQ(a[4].name, "Escape");

  EXPECT_EQ(a[0].finger, 1) << "the first finger unless another is named";
  EXPECT_EQ(a[5].kind, Kind::TapElement);
  EXPECT_EQ(a[5].name, "Sign A");
  // The finger is named between the time and the action and leaves the kind of action as it is.
  EXPECT_EQ(a[5].finger, 2);
  EXPECT_EQ(a[6].kind, Kind::Drag);
  // 10 is the highest finger number accepted, and the same line shows that a drag may last 0
  // seconds.
  EXPECT_EQ(a[6].finger, 10);
}

// A bad line and the message it must give, without the "s.txt:2: " that the test puts in front.
struct ErrorCase {
  const char* line;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the script line for a case instead
// of the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.line;
}

class ScriptErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Each bad line is reported with the file, its line number and what was expected there.
TEST_P(ScriptErrorTest, NamesTheLineAndWhatWasExpected) {
  const std::string text = std::string("frame 1 key A\n") + GetParam().line + "\n";
  const InputScript::Parsed parsed = InputScript::parse(text, "s.txt");
  EXPECT_FALSE(parsed.script);
  // One bad line gives one error, even where more of it could be faulted.
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0], std::string("s.txt:2: ") + GetParam().message);
}

// The quoted word is the one at which reading stopped. In "tap nan 3" the word nan is not accepted
// as a number, so it is read as an element name and the 3 is left over. In "drag 1 2 to 3 in 0.5"
// the second point lacks its Y, and the message quotes the 3 where that point begins.
INSTANTIATE_TEST_SUITE_P(
    InputScript, ScriptErrorTest,
    ::testing::Values(
        ErrorCase{"tap bPlay", "expected 'frame N' or 'time SECONDS' at the start of the line, found 'tap'"},
        ErrorCase{"frame x tap bPlay", "expected a frame number (1 or more) after 'frame', found 'x'"},
        ErrorCase{"frame 0 tap bPlay", "expected a frame number (1 or more) after 'frame', found '0'"},
        ErrorCase{"time -1 key A", "expected a time in seconds (0 or more) after 'time', found '-1'"},
        ErrorCase{"time", "expected a time in seconds (0 or more) after 'time', found the end of the line"},
        ErrorCase{"frame 5 press bPlay",
                  "expected an action ('tap', 'drag' or 'key') after the time, found 'press'"},
        ErrorCase{"frame 5 tap", "expected an element name or a point 'X Y' after 'tap'"},
        ErrorCase{"frame 5 tap 10 20 30", "expected the end of the line after the action, found '30'"},
        ErrorCase{"frame 5 drag 1 2 3 4 0.5", "expected 'to' after the drag's start point, found '3'"},
        ErrorCase{"frame 5 drag 1 2 to 3 in 0.5",
                  "expected a point 'X Y' in window pixels after 'to', found '3'"},
        ErrorCase{"frame 5 drag 1 2 to 3 4 in soon",
                  "expected a duration in seconds (0 or more) after 'in', found 'soon'"},
        ErrorCase{"frame 5 key",
                  "expected a key name after 'key' (as SDL names it: A, O, Escape, Return, Space)"},
        ErrorCase{"frame 5 tap \"Sign A", "expected a closing '\"' after \"Sign A"},
        ErrorCase{"frame 5 tap nan 3", "expected the end of the line after the action, found '3'"},
        ErrorCase{"frame 5 finger 0 tap bPlay",
                  "expected a finger number (1 to 10) after 'finger', found '0'"},
        ErrorCase{"frame 5 finger 11 tap bPlay",
                  "expected a finger number (1 to 10) after 'finger', found '11'"},
        ErrorCase{"frame 5 finger tap bPlay",
                  "expected a finger number (1 to 10) after 'finger', found 'tap'"},
        ErrorCase{"frame 5 finger 2 key A", "expected 'tap' or 'drag' after the finger, found 'key'"},
        ErrorCase{"frame 5 finger 2 press A", "expected 'tap' or 'drag' after the finger, found 'press'"},
        ErrorCase{"frame 5 tap bPlay finger 2",
                  "expected the end of the line after the action, found 'finger'"}));

TEST(InputScriptTest, ReportsEveryFaultAndActionsWrittenOutOfOrder) {
  const InputScript::Parsed parsed = InputScript::parse(
      "frame 20 key A\n"
      "time 3 key B\n"
      "frame 10 key C\n"
      "time 2.5 key D\n"
      "frame oops\n",
      "order.txt");
  EXPECT_FALSE(parsed.script);
  // The faults come in line order, with order faults and syntax faults in one list. The last is
  // matched in part, since its full wording is covered by the cases above.
  EXPECT_THAT(
      parsed.errors,
      ElementsAre("order.txt:3: frame 10 comes before frame 20 of line 1; actions run in the order they "
                  "are written",
                  "order.txt:4: time 2.5 comes before time 3 of line 2; actions run in the order they are "
                  "written",
                  HasSubstr("order.txt:5: expected a frame number")));
}

// A file that cannot be read is reported through the same list as syntax faults, with the path but
// no line number, as no line was reached.
TEST(InputScriptTest, AnUnreadableFileIsOneFault) {
  const InputScript::Parsed parsed = InputScript::load("/no/such/folder/taps.txt");
  EXPECT_FALSE(parsed.script);
  EXPECT_THAT(parsed.errors, ElementsAre("/no/such/folder/taps.txt: cannot be read"));
}

}  // namespace
