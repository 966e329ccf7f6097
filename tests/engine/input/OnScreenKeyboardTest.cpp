/*
 * Tests the on-screen keyboard model first against a provider that merely counts calls, then
 * against ScriptedKeyboardProvider, which answers from a queue. A provider has to be installed
 * before open() gives a keyboard; the caller then owns the keyboard through a shared pointer and
 * edits or closes it. The first half covers text rules, closing and focus. The second half steps a
 * world, because scripted answers arrive after a number of frames. The installed provider is
 * global state, so each test has to leave none behind.
 */
#include "engine/input/OnScreenKeyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/ScriptedKeyboardProvider.h"

namespace {

using engine::OnScreenKeyboard;
using engine::ScriptedKeyboardProvider;
using Status = OnScreenKeyboard::Status;

// Counts what the keyboard tells its provider, and answers nothing.
class RecordingProvider final : public engine::KeyboardProvider {
 public:
  RecordingProvider() { OnScreenKeyboard::setProvider(this); }
  // Uninstalling clears the global pointer before the object goes away. It would otherwise dangle
  // into the next test.
  ~RecordingProvider() override { OnScreenKeyboard::setProvider(nullptr); }
  void opened(const std::shared_ptr<OnScreenKeyboard>&) override { ++opens; }
  void closed(OnScreenKeyboard&) override { ++closes; }
  int opens = 0;
  int closes = 0;
};

TEST(OnScreenKeyboardTest, NoProviderMeansNoKeyboard) {
  // Fails if an earlier test in this process left its provider installed.
  ASSERT_EQ(OnScreenKeyboard::provider(), nullptr);
  EXPECT_EQ(OnScreenKeyboard::open("text"), nullptr);
  EXPECT_EQ(OnScreenKeyboard::visible(), nullptr);
}

struct TypingCase {
  const char* name;
  bool multiline;
  // In characters; 0 means no limit, as the cases that type freely with 0 show.
  int characterLimit;
  std::string initial;
  std::function<void(OnScreenKeyboard&)> edit;
  std::string text;
  // Counted in characters, so it can be smaller than text.size() when the text has multi-byte
  // characters.
  int length;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.name;
}

class TypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingTest, FollowsTheRulesOfTheOptions) {
  const TypingCase& c = GetParam();
  RecordingProvider provider;
  OnScreenKeyboard::Options options;
  options.multiline = c.multiline;
  options.characterLimit = c.characterLimit;
  const auto keyboard = OnScreenKeyboard::open(c.initial, options);
  ASSERT_NE(keyboard, nullptr);
  // Cases that pass nullptr have an empty function and check just how the initial text is treated.
  if (c.edit) c.edit(*keyboard);
  EXPECT_EQ(keyboard->text(), c.text);
  EXPECT_EQ(keyboard->length(), c.length);
  EXPECT_TRUE(keyboard->active());
}

// Limits and lengths count UTF-8 characters. "h\xC3\xA9l" is 4 bytes but 3 characters, so it fits
// a limit of 3, and backspace takes away all three bytes of "\xE2\x82\xAC". A byte that forms no
// valid sequence counts as one character: with limit 2, "\xC3" and "z" are kept and "\xFF" is cut.
// In multiline text "\r\n" ends up as a single "\n", which makes "a\nb\nc" 5 long.
const TypingCase kTypingCases[] = {
    {"TypesAfterInitialText", false, 0, "Nin", [](OnScreenKeyboard& k) { k.typeText("ja"); }, "Ninja", 5},
    {"LimitCutsInitialText", false, 4, "Shuriken", nullptr, "Shur", 4},
    {"LimitStopsTyping", false, 5, "abc", [](OnScreenKeyboard& k) { k.typeText("defg"); }, "abcde", 5},
    {"BackspaceMakesRoomAgain", false, 3, "abc",
     [](OnScreenKeyboard& k) {
       // The backspace leaves "ab", so one place is free under the limit of 3: x goes in and y is
       // dropped.
       k.backspace();
       k.typeText("xy");
     },
     "abx", 3},
    {"LimitCountsCharactersNotBytes", false, 3, "", [](OnScreenKeyboard& k) { k.typeText("h\xC3\xA9llo"); },
     "h\xC3\xA9l", 3},
    {"BackspaceRemovesAWholeCharacter", false, 0, "a\xE2\x82\xAC", [](OnScreenKeyboard& k) { k.backspace(); },
     "a", 1},
    {"BackspaceOnEmptyDoesNothing", false, 0, "", [](OnScreenKeyboard& k) { k.backspace(); }, "", 0},
    {"SingleLineDropsLineBreaks", false, 0, "a\nb", [](OnScreenKeyboard& k) { k.typeText("\r\nc"); }, "abc",
     3},
    {"MultilineKeepsNewlines", true, 0, "a\nb", [](OnScreenKeyboard& k) { k.typeText("\r\nc"); }, "a\nb\nc",
     5},
    {"SetTextReplacesUnderTheLimit", false, 2, "abc", [](OnScreenKeyboard& k) { k.setText("xyz"); }, "xy", 2},
    {"MalformedBytesCountAsCharacters", false, 2, "", [](OnScreenKeyboard& k) { k.typeText("\xC3z\xFF"); },
     "\xC3z", 2},
};

// Names the tests after the cases instead of numbering them. GoogleTest requires such names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Model, TypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const ::testing::TestParamInfo<TypingCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(OnScreenKeyboardTest, ClosingEndsEditingAndTellsTheProviderOnce) {
  RecordingProvider provider;
  struct Close {
    const char* name;
    // A member pointer lets one loop run the same checks over the three ways to close.
    void (OnScreenKeyboard::*close)();
    Status status;
  };
  for (const Close& c : {Close{"confirm", &OnScreenKeyboard::confirm, Status::Done},
                         Close{"cancel", &OnScreenKeyboard::cancel, Status::Canceled},
                         Close{"lose focus", &OnScreenKeyboard::loseFocus, Status::LostFocus}}) {
    SCOPED_TRACE(c.name);
    // One provider serves all three rounds, so its count starts afresh in each.
    provider.closes = 0;
    const auto keyboard = OnScreenKeyboard::open("abc");
    EXPECT_EQ(OnScreenKeyboard::visible(), keyboard);
    EXPECT_EQ(keyboard->status(), Status::Visible);
    ((*keyboard).*c.close)();
    EXPECT_EQ(keyboard->status(), c.status);
    EXPECT_FALSE(keyboard->active());
    EXPECT_EQ(OnScreenKeyboard::visible(), nullptr);
    // Nothing may change a closed keyboard. The confirm() matters most in the cancel and lose
    // focus rounds, where it would otherwise turn the status into Done and notify the provider a
    // second time.
    keyboard->typeText("d");
    keyboard->backspace();
    keyboard->confirm();
    EXPECT_EQ(keyboard->text(), "abc");
    EXPECT_EQ(keyboard->status(), c.status);
    EXPECT_EQ(provider.closes, 1);
  }
}

TEST(OnScreenKeyboardTest, OpeningAnotherTakesTheFocus) {
  RecordingProvider provider;
  const auto first = OnScreenKeyboard::open("one");
  // One keyboard is visible at a time, so this call first closes the other one: two opens, one
  // close.
  const auto second = OnScreenKeyboard::open("two");
  EXPECT_EQ(first->status(), Status::LostFocus);
  EXPECT_TRUE(second->active());
  EXPECT_EQ(OnScreenKeyboard::visible(), second);
  EXPECT_EQ(provider.opens, 2);
  EXPECT_EQ(provider.closes, 1);
}

TEST(OnScreenKeyboardTest, DroppedOrUnansweredKeyboardsClose) {
  RecordingProvider provider;
  // The returned pointer is not kept, so the keyboard dies at the end of this statement and has to
  // report its closing on the way.
  OnScreenKeyboard::open("dropped at once");
  EXPECT_EQ(provider.closes, 1);
  EXPECT_EQ(OnScreenKeyboard::visible(), nullptr);

  const auto keyboard = OnScreenKeyboard::open("kept");
  // Removing the provider closes the keyboard that is still open, and the outgoing provider is
  // told, which raises its count to 2.
  OnScreenKeyboard::setProvider(nullptr);
  EXPECT_EQ(keyboard->status(), Status::LostFocus);
  EXPECT_EQ(provider.closes, 2);
  EXPECT_EQ(OnScreenKeyboard::open("again"), nullptr);
}

class ScriptedKeyboardTest : public ::testing::Test {
 protected:
  // The provider counts its delays as a system of the world, so answers arrive just while frames()
  // steps it.
  void SetUp() override { world_.addSystem(engine::FramePhase::Input, provider_); }
  // Runs before the members are destroyed, so the world lets go of the provider while both still
  // exist.
  void TearDown() override { world_.removeSystem(provider_); }
  void frames(int count) {
    for (int i = 0; i < count; ++i) world_.step(1.0f / 60.0f);
  }
  static OnScreenKeyboard::Options limitedTo(int characters) {
    OnScreenKeyboard::Options options;
    options.characterLimit = characters;
    return options;
  }

  engine::World world_;
  ScriptedKeyboardProvider provider_;
};

TEST_F(ScriptedKeyboardTest, InstallsItselfWhileItExists) {
  EXPECT_EQ(OnScreenKeyboard::provider(), &provider_);
  {
    ScriptedKeyboardProvider other;
    EXPECT_EQ(OnScreenKeyboard::provider(), &other);
  }
  // The inner provider clears the slot when it goes and does not bring back the one it replaced.
  EXPECT_EQ(OnScreenKeyboard::provider(), nullptr);
}

TEST_F(ScriptedKeyboardTest, AnswersAfterTheGivenFrames) {
  // The fields are the text, the closing status and the delay in frames. The keyboard is untouched
  // after 2 frames and answered in the third, where the limit of 4 cuts "Kakashi" to "Kaka".
  provider_.enqueue({"Kakashi", Status::Done, 3});
  const auto keyboard = OnScreenKeyboard::open("", limitedTo(4));
  frames(2);
  EXPECT_TRUE(keyboard->active());
  EXPECT_EQ(keyboard->text(), "");
  frames(1);
  EXPECT_EQ(keyboard->status(), Status::Done);
  EXPECT_EQ(keyboard->text(), "Kaka");
}

TEST_F(ScriptedKeyboardTest, EachOpenTakesTheNextAnswer) {
  provider_.enqueue({"no", Status::Canceled, 1});
  provider_.enqueue({"gone", Status::LostFocus, 0});
  // A status of Visible types the text but leaves the keyboard open.
  provider_.enqueue({"typing", Status::Visible, 1});
  // Holds on to the keyboards, since one that is dropped closes by itself and would lose its
  // answer.
  std::vector<std::shared_ptr<OnScreenKeyboard>> keyboards;
  for (int i = 0; i < 3; ++i) {
    keyboards.push_back(OnScreenKeyboard::open("start"));
    // One frame is enough for each of the queued delays, 1, 0 and 1, so a keyboard has its answer
    // before the next one opens.
    frames(1);
  }
  EXPECT_EQ(keyboards[0]->status(), Status::Canceled);
  EXPECT_EQ(keyboards[1]->status(), Status::LostFocus);
  EXPECT_EQ(keyboards[2]->status(), Status::Visible);
  EXPECT_EQ(keyboards[2]->text(), "typing");
  EXPECT_EQ(provider_.openedCount(), 3);
  EXPECT_EQ(provider_.queuedAnswers(), 0u);
}

TEST_F(ScriptedKeyboardTest, WithoutAnAnswerTheKeyboardStaysOpen) {
  const auto keyboard = OnScreenKeyboard::open("wait");
  frames(10);
  EXPECT_TRUE(keyboard->active());
  EXPECT_EQ(keyboard->text(), "wait");
}

TEST_F(ScriptedKeyboardTest, AnswerForAKeyboardClosedMeanwhileIsDropped) {
  provider_.enqueue({"late", Status::Done, 2});
  provider_.enqueue({"next", Status::Done, 1});
  const auto first = OnScreenKeyboard::open("");
  // The answer "late" was assigned when this keyboard opened, so it goes with it. The next open
  // takes "next" and not the leftover.
  first->cancel();
  frames(2);
  EXPECT_EQ(first->status(), Status::Canceled);
  EXPECT_EQ(first->text(), "");
  const auto second = OnScreenKeyboard::open("");
  frames(1);
  EXPECT_EQ(second->text(), "next");
}

}  // namespace
