/*
 * Checks that faulty animation content is rejected with a report that names the file, the JSON
 * path and the reason. The parser tests pass JSON text straight in and expect no result and a
 * single error for each faulty document. The library and animator tests write files into the
 * fixture's content folder instead, to follow a fault from a clip to the controller that uses it
 * and to compare clips with the object they animate.
 */
#include <string>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationParser.h"
#include "engine/animation/AnimatorCheck.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace AnimationTest {
namespace {

// The controller table leaves the document empty, because its texts are built at run time and kept
// beside the case.
struct FaultCase {
  const char* document;
  const char* path;     // JSON path of the fault
  const char* message;  // part of its message
};

// Printed when a count is wrong, so that a failure shows which errors were found and not just how
// many.
std::string describe(const std::vector<engine::ContentError>& errors) {
  std::string out;
  for (const engine::ContentError& e : errors) out += e.toString() + "\n";
  return out;
}

void expectFault(const FaultCase& c, const std::vector<engine::ContentError>& errors) {
  SCOPED_TRACE(c.document);
  // Exactly one error is allowed, so a parser that adds follow-up faults to the real one fails
  // too. A failed ASSERT leaves only this function, and the caller's loop goes on with the next
  // case.
  ASSERT_EQ(errors.size(), 1u) << describe(errors);
  EXPECT_EQ(errors[0].path, c.path);
  EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
}

// Each document has one fault, and indices in the paths count from 0. Two keys that share the time
// 0.5 are reported at /curves/0/keys/1/time, the second key, since that is the one that fails to
// rise.
TEST(AnimationContentTest, ClipFaultsNameTheirJsonPath) {
  const FaultCase cases[] = {
      {R"({ "loop": true })", "/duration", "expected a number"},
      {R"({ "duration": 0 })", "/duration", "expected a number"},
      {R"({ "duration": 1, "speed": 2 })", "/speed", "unknown key"},
      {R"({ "duration": 1, "events": [ { "time": 1.5, "operation": "Step" } ] })", "/events/0/time",
       "from 0 to 1"},
      {R"({ "duration": 1, "events": [ { "time": 0.5 } ] })", "/events/0/operation", "non-empty string"},
      {R"({ "duration": 1, "events": [ { "time": 0.5, "operation": "L", "int": 1.5 } ] })", "/events/0/int",
       "integer"},
      {R"({ "duration": 1, "events": [ { "time": 0.5, "operation": "L", "int": 1, "string": "x" } ] })",
       "/events/0", "at most one"},
      {R"({ "duration": 1, "curves": [ { "path": "A", "property": "position", "keys": [ { "time": 0, "value": [0, 0, 0] } ] } ] })",
       "/curves/0/property", "localPosition"},
      {R"({ "duration": 1, "curves": [ { "path": "A", "property": "localScale", "keys": [] } ] })",
       "/curves/0/keys", "at least one key"},
      {R"({ "duration": 1, "curves": [ { "path": "A", "property": "localScale",
           "keys": [ { "time": 0.5, "value": [1, 1, 1] }, { "time": 0.5, "value": [2, 2, 2] } ] } ] })",
       "/curves/0/keys/1/time", "must rise"},
      {R"({ "duration": 1, "curves": [ { "path": "A", "property": "localScale", "keys": [ { "time": 0, "value": [1, 1] } ] } ] })",
       "/curves/0/keys/0/value", "[x, y, z]"},
      {R"({ "duration": 1, "activations": [ { "path": "A/", "keys": [ { "time": 0, "active": true } ] } ] })",
       "/activations/0/path", "joined by '/'"},
      {R"({ "duration": 1, "activations": [ { "path": "A", "keys": [ { "time": 2, "active": true } ] } ] })",
       "/activations/0/keys/0/time", "from 0 to 1"},
  };
  for (const FaultCase& c : cases) {
    std::vector<engine::ContentError> errors;
    EXPECT_EQ(engine::AnimationParser::parseClip(c.document, "Clip.json", "Clip", errors), nullptr);
    expectFault(c, errors);
    // The list can be empty here, because a failed count in expectFault does not end this test.
    EXPECT_EQ(errors.empty() ? "" : errors[0].file, "Clip.json");
  }
}

TEST(AnimationContentTest, ControllerFaultsNameTheirJsonPath) {
  // Takes the place of the clip folder, so the parser is tested without files. It knows only
  // \"Idle\"; for another name it returns null and gives the reason in whyNot, which the parser
  // has to pass on as the message at the state's clip.
  const engine::AnimationParser::ClipSource clips = [](std::string_view name, std::string& whyNot) {
    static const auto clip = std::make_shared<const engine::AnimationClip>();
    if (name == "Idle") return std::shared_ptr<const engine::AnimationClip>(clip);
    whyNot = "no clip \"" + std::string(name) + "\"";
    return std::shared_ptr<const engine::AnimationClip>();
  };
  const std::string states =
      R"("states": [ { "name": "Idle", "clip": "Idle" }, { "name": "B", "clip": "Idle" } ])";
  // One parameter of each kind, because the rules for a condition depend on the kind: a trigger
  // takes no mode or value, a float only \"greater\" or \"less\", an int a whole number and a bool
  // a value of true or false.
  const std::string params =
      R"("parameters": [ { "name": "T", "kind": "trigger" }, { "name": "I", "kind": "int" },
                                { "name": "F", "kind": "float" }, { "name": "On", "kind": "bool" } ])";
  // Ends with the object still open; transition() adds the list and the closing brace. The part in
  // front is valid, so the one error must come from the transition under test.
  const std::string head = "{ \"entry\": \"Idle\", " + params + ", " + states + ", ";
  const auto transition = [&](const std::string& body) {
    return head + "\"transitions\": [ " + body + " ] }";
  };
  // The document is held as a std::string because FaultCase has only a pointer, which would be
  // left dangling by a text joined at run time. The pointer taken in the loop below stays valid as
  // long as this table.
  const std::vector<std::pair<std::string, FaultCase>> cases = {
      {R"({ "entry": "Idle", "states": [ { "name": "Idle", "clip": "Run" } ] })",
       {"", "/states/0/clip", "no clip \"Run\""}},
      {R"({ "entry": "Walk", "states": [ { "name": "Idle", "clip": "Idle" } ] })",
       {"", "/entry", "no state named"}},
      {R"({ "entry": "Idle", "states": [] })", {"", "/states", "at least one"}},
      {R"({ "entry": "Idle", "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Idle", "clip": "Idle" } ] })",
       {"", "/states/1/name", "second state"}},
      {R"({ "entry": "Idle", "parameters": [ { "name": "X", "kind": "string" } ], "states": [ { "name": "Idle", "clip": "Idle" } ] })",
       {"", "/parameters/0/kind", "expected \"trigger\""}},
      {R"({ "entry": "Idle", "parameters": [ { "name": "X", "kind": "trigger", "default": true } ], "states": [ { "name": "Idle", "clip": "Idle" } ] })",
       {"", "/parameters/0/default", "no default"}},
      {transition(R"({ "from": "Idle", "to": "B", "conditions": [ { "parameter": "Missing" } ] })"),
       {"", "/transitions/0/conditions/0/parameter", "no parameter named \"Missing\""}},
      {transition(R"({ "from": "Idle", "to": "C", "conditions": [ { "parameter": "T" } ] })"),
       {"", "/transitions/0/to", "no state named \"C\""}},
      {transition(R"({ "from": "Idle", "to": "B" })"),
       {"", "/transitions/0", "conditions or an \"exitTime\""}},
      {transition(R"({ "from": "Any", "to": "B", "exitTime": 1 })"),
       {"", "/transitions/0", "needs conditions"}},
      {transition(R"({ "from": "Idle", "to": "B", "exitTime": 1, "canReenter": true })"),
       {"", "/transitions/0/canReenter", "only transitions from \"Any\""}},
      {transition(
           R"({ "from": "Idle", "to": "B", "conditions": [ { "parameter": "F", "mode": "equals", "value": 1 } ] })"),
       {"", "/transitions/0/conditions/0/mode", "\"greater\" or \"less\""}},
      {transition(
           R"({ "from": "Idle", "to": "B", "conditions": [ { "parameter": "I", "mode": "less", "value": 0.5 } ] })"),
       {"", "/transitions/0/conditions/0/value", "integer"}},
      {transition(R"({ "from": "Idle", "to": "B", "conditions": [ { "parameter": "On" } ] })"),
       {"", "/transitions/0/conditions/0/value", "true or false"}},
      {transition(R"({ "from": "Idle", "to": "B", "conditions": [ { "parameter": "T", "value": true } ] })"),
       {"", "/transitions/0/conditions/0", "takes no mode or value"}},
      {transition(R"({ "from": "Idle", "to": "B", "exitTime": -1 })"),
       {"", "/transitions/0/exitTime", "from 0"}},
  };
  for (const auto& [document, c] : cases) {
    std::vector<engine::ContentError> errors;
    EXPECT_EQ(engine::AnimationParser::parseController(document, "Ninja.json", "Ninja", clips, errors),
              nullptr);
    expectFault(FaultCase{document.c_str(), c.path, c.message}, errors);
  }
}

TEST(AnimationContentTest, SyntaxErrorsGiveTheirLine) {
  std::vector<engine::ContentError> errors;
  // The stray bracket follows two line breaks, so lines are counted from 1.
  EXPECT_EQ(engine::AnimationParser::parseClip("{\n  \"duration\": 1,\n  ]\n}", "Clip.json", "Clip", errors),
            nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 3);
}

TEST(AnimationContentTest, KeysAtTheVeryEndOfAClipWhoseDurationIsNotExactAreAccepted) {
  std::vector<engine::ContentError> errors;
  // 0.9 has no exact binary form: as a float it is about 0.89999998, a little below the double. A
  // strict comparison between values of different precision could place a key at 0.9 after the end
  // of its own clip.
  const char* clip = R"({"duration": 0.9, "events": [{"time": 0.9, "operation": "End"}],
                        "activations": [{"path": "Power1", "keys": [{"time": 0.9, "active": false}]}]})";
  EXPECT_NE(engine::AnimationParser::parseClip(clip, "Clip.json", "Clip", errors), nullptr);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front().toString();
}

class AnimationLibraryTest : public AnimationFixture {};

TEST_F(AnimationLibraryTest, CheckReportsEveryFaultyFileAndAControllerOfAFaultyClip) {
  writeClip("Good", R"({ "duration": 1 })");
  writeClip("Bad", R"({ "duration": 1, "events": [ { "time": 3, "operation": "Step" } ] })");
  // This controller is well formed, but its first state plays the faulty clip, so it is reported
  // as well. \"Good\" and \"Fine\" add nothing, which leaves two errors, the clip's before the
  // controller's.
  writeController(
      "Ninja",
      R"({ "entry": "Idle", "states": [ { "name": "Idle", "clip": "Bad" }, { "name": "B", "clip": "Good" } ] })");
  writeController("Fine", R"({ "entry": "Idle", "states": [ { "name": "Idle", "clip": "Good" } ] })");
  const std::vector<engine::ContentError> errors = engine::AnimationLibrary::check(root);
  ASSERT_EQ(errors.size(), 2u) << describe(errors);
  EXPECT_EQ(errors[0].file, (root / "Animations/Clips/Bad.json").string());
  EXPECT_EQ(errors[0].path, "/events/0/time");
  EXPECT_EQ(errors[1].file, (root / "Animations/Controllers/Ninja.json").string());
  EXPECT_EQ(errors[1].path, "/states/0/clip");
  EXPECT_NE(errors[1].message.find("\"Bad\" has faults"), std::string::npos);
}

TEST_F(AnimationLibraryTest, AnAnimatorWithoutAUsableControllerStaysStill) {
  makeNinja("Missing");
  // Several frames pass so that a fault reported again in each frame would show: the trace line
  // and the library's fault must each occur once.
  frames(3);
  EXPECT_EQ(animator->currentState(), "");
  EXPECT_EQ(traced("animation_controller_missing").size(), 1u);
  EXPECT_EQ(engine::AnimationLibrary::instance().faults().size(), 1u);
}

class AnimatorCheckTest : public AnimationFixture {};

TEST_F(AnimatorCheckTest, EventsNeedADeclaredOperationAndPathsAnObject) {
  // Of the four events, Step and the Level with an int match what Recorder declares. The Level
  // with a string has the wrong kind of argument and ShootProjectile is not declared at all.
  // Hands/Right exists, while Hands/Left, Power7 and Skill4/Chain do not.
  writeClip("Idle", R"({ "duration": 1, "events": [ { "time": 0, "operation": "Step" },
      { "time": 0.1, "operation": "Level", "int": 1 }, { "time": 0.2, "operation": "Level", "string": "two" },
      { "time": 0.3, "operation": "ShootProjectile", "string": "FireBall" } ],
    "curves": [ { "path": "Hands/Right", "property": "localScale", "keys": [ { "time": 0, "value": [1, 1, 1] } ] },
                { "path": "Hands/Left", "property": "localScale", "keys": [ { "time": 0, "value": [1, 1, 1] } ] } ],
    "activations": [ { "path": "Power7", "keys": [ { "time": 0, "active": true } ] },
                     { "path": "Skill4/Chain", "keys": [ { "time": 0, "active": true } ] } ] })");
  writeController("Ninja", R"({ "entry": "Idle", "states": [ { "name": "Idle", "clip": "Idle" } ] })");
  makeNinja();
  const std::string clipFile = (root / "Animations/Clips/Idle.json").string();
  engine::AnimatorCheck::Options options;
  // Power7 is excused as an object that appears only later, which leaves two event faults and two
  // path faults.
  options.createdAtRunTime = {"Power7"};
  const std::vector<engine::ContentError> errors = engine::AnimatorCheck::check(*ninja, options);
  ASSERT_EQ(errors.size(), 4u) << describe(errors);
  // Faults found by way of the object still name the clip file, since that is where they have to
  // be corrected.
  for (const engine::ContentError& e : errors) EXPECT_EQ(e.file, clipFile);
  EXPECT_EQ(errors[0].path, "/events/2/operation");
  EXPECT_NE(errors[0].message.find("takes an int argument"), std::string::npos) << errors[0].message;
  EXPECT_EQ(errors[1].path, "/events/3/operation");
  EXPECT_NE(errors[1].message.find("no behaviour of \"Ninja\" declares"), std::string::npos)
      << errors[1].message;
  EXPECT_EQ(errors[2].path, "/curves/1/path");
  EXPECT_EQ(errors[3].path, "/activations/1/path");
  // Without the allowance, the power copy the game makes later is missing too.
  EXPECT_EQ(engine::AnimatorCheck::check(*ninja).size(), 5u);
}

TEST_F(AnimatorCheckTest, AControllerThatDoesNotLoadGivesItsFaults) {
  // Without a usable controller there are no clips to compare with the object, so the one error
  // expected is the loading fault, with its path inside the controller.
  writeController("Ninja", R"({ "entry": "Idle", "states": [ { "name": "Idle", "clip": "Nowhere" } ] })");
  makeNinja();
  const std::vector<engine::ContentError> errors = engine::AnimatorCheck::check(*ninja);
  ASSERT_EQ(errors.size(), 1u) << describe(errors);
  EXPECT_EQ(errors[0].path, "/states/0/clip");
}

}  // namespace
}  // namespace AnimationTest
