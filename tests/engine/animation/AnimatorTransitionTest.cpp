/*
 * Writes small controllers, sets parameters and checks after a given number of frames which state
 * the animator is in. Conditions of each parameter kind come first, from a table, then the rules
 * for triggers, re-entry and exit times. A transition is taken before the frame's time is played,
 * except for an exit time, which can split a frame between two states. State time and the event
 * log tell a restarted state from one that simply went on.
 */
#include <string>

#include "tests/engine/animation/AnimationFixture.h"

namespace AnimationTest {
namespace {

// Cast logs a Step at time 0, so its entries can be counted. A test that needs other events writes
// the clips again before it makes the Ninja.
class AnimatorTransitionTest : public AnimationFixture {
 protected:
  void SetUp() override {
    writeClip("Idle", R"({ "duration": 1.0, "loop": true })");
    writeClip("Cast", R"({ "duration": 1.0, "events": [ { "time": 0.0, "operation": "Step" } ] })");
  }
};

// One row of the condition table: the parameter and the condition are JSON text pasted into a
// controller, and act sets the parameter between two frames. The lambdas capture nothing, which
// lets them convert to a plain function pointer.
struct ConditionCase {
  const char* name;
  const char* parameter;  // the parameter declaration
  const char* condition;
  void (*act)(engine::Animator&);
  bool fires;
};

TEST_F(AnimatorTransitionTest, EachParameterKindDrivesItsConditions) {
  // Each condition must be false before act runs, as the loop checks for Idle first. That is why
  // the notEquals row has a default of 3. Both greater and less are strict: 3 is not greater than
  // 3, and 0.25 is not less than 0.25.
  const ConditionCase cases[] = {
      {"trigger set", R"({ "name": "P", "kind": "trigger" })", R"({ "parameter": "P" })",
       [](engine::Animator& a) { a.setTrigger("P"); }, true},
      {"trigger unset", R"({ "name": "P", "kind": "trigger" })", R"({ "parameter": "P" })",
       [](engine::Animator&) {}, false},
      {"bool equals true", R"({ "name": "P", "kind": "bool" })", R"({ "parameter": "P", "value": true })",
       [](engine::Animator& a) { a.setBool("P", true); }, true},
      {"bool default true vs false", R"({ "name": "P", "kind": "bool", "default": true })",
       R"({ "parameter": "P", "value": false })", [](engine::Animator&) {}, false},
      {"int equals", R"({ "name": "P", "kind": "int" })",
       R"({ "parameter": "P", "mode": "equals", "value": 3 })",
       [](engine::Animator& a) { a.setInteger("P", 3); }, true},
      {"int equals other", R"({ "name": "P", "kind": "int" })",
       R"({ "parameter": "P", "mode": "equals", "value": 3 })",
       [](engine::Animator& a) { a.setInteger("P", 2); }, false},
      {"int notEquals default", R"({ "name": "P", "kind": "int", "default": 3 })",
       R"({ "parameter": "P", "mode": "notEquals", "value": 3 })",
       [](engine::Animator& a) { a.setInteger("P", 4); }, true},
      {"int greater at the bound", R"({ "name": "P", "kind": "int" })",
       R"({ "parameter": "P", "mode": "greater", "value": 3 })",
       [](engine::Animator& a) { a.setInteger("P", 3); }, false},
      {"int less", R"({ "name": "P", "kind": "int" })", R"({ "parameter": "P", "mode": "less", "value": 0 })",
       [](engine::Animator& a) { a.setInteger("P", -1); }, true},
      {"float greater", R"({ "name": "P", "kind": "float" })",
       R"({ "parameter": "P", "mode": "greater", "value": 0.5 })",
       [](engine::Animator& a) { a.setFloat("P", 0.75f); }, true},
      {"float less not met", R"({ "name": "P", "kind": "float", "default": 0.25 })",
       R"({ "parameter": "P", "mode": "less", "value": 0.25 })", [](engine::Animator&) {}, false},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "C";
    // The distance from the start of the array is the row's index, giving C0 to C10. With its own
    // controller name, a row cannot pick up the controller of an earlier one.
    name += std::to_string(&c - cases);
    writeController(
        name, std::string(R"({ "entry": "Idle", "parameters": [ )") + c.parameter +
                  R"( ], "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Cast", "clip": "Cast" } ],
                 "transitions": [ { "from": "Idle", "to": "Cast", "conditions": [ )" +
                  c.condition + " ] } ] }");
    engine::Animator& a = makeNinja(name);
    frames(1);
    // Rules out a condition that holds by itself. A failure here ends the whole test and not just
    // this row.
    ASSERT_EQ(a.currentState(), "Idle");
    c.act(a);
    // One frame is enough: a condition that holds is acted on in the next frame.
    frames(1);
    EXPECT_EQ(a.currentState(), c.fires ? "Cast" : "Idle");
    world.destroy(*ninja);
    frames(1);
  }
}

TEST_F(AnimatorTransitionTest, AFiredTransitionConsumesItsTriggerAndOthersStayPending) {
  // The Cast trigger leads out of Idle and also back from Cast, so one setting could serve two
  // transitions if the first did not use it up.
  writeController("Ninja", R"({ "entry": "Idle",
    "parameters": [ { "name": "Cast", "kind": "trigger" }, { "name": "Idle", "kind": "trigger" } ],
    "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Cast", "clip": "Cast" } ],
    "transitions": [ { "from": "Idle", "to": "Cast", "conditions": [ { "parameter": "Cast" } ] },
                     { "from": "Cast", "to": "Idle", "conditions": [ { "parameter": "Cast" } ] },
                     { "from": "Cast", "to": "Idle", "conditions": [ { "parameter": "Idle" } ] } ] })");
  engine::Animator& a = makeNinja();
  frames(1);
  a.setTrigger("Cast");
  frames(3);
  // Cast was used going in, so it cannot also bring the animator back.
  EXPECT_EQ(a.currentState(), "Cast");

  // A trigger set where nothing uses it waits for a state that does.
  a.setTrigger("Idle");
  frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
  a.setTrigger("Cast");
  // Comes before any frame has run, so the trigger is withdrawn while it is still pending.
  a.resetTrigger("Cast");
  frames(2);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTransitionTest, AnyStateReentersItsTargetOnlyWhenAllowed) {
  for (const bool reenter : {false, true}) {
    SCOPED_TRACE(reenter ? "canReenter" : "no re-entry");
    const std::string name = reenter ? "Reenter" : "Once";
    // The two passes differ in the canReenter flag alone, and each writes it under its own
    // controller name.
    writeController(name, std::string(R"({ "entry": "Idle",
      "parameters": [ { "name": "Cast", "kind": "trigger" }, { "name": "Back", "kind": "trigger" } ],
      "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Cast", "clip": "Cast" } ],
      "transitions": [ { "from": "Any", "to": "Cast", "conditions": [ { "parameter": "Cast" } ], "canReenter": )") +
                              (reenter ? "true" : "false") + R"( },
                       { "from": "Cast", "to": "Idle", "conditions": [ { "parameter": "Back" } ] } ] })");
    engine::Animator& a = makeNinja(name);
    frames(1);
    a.setTrigger("Cast");
    frames(10);
    ASSERT_EQ(a.currentState(), "Cast");
    // Cast is already playing, so the transition from Any now points at the current state, the
    // case that canReenter decides.
    a.setTrigger("Cast");
    frames(1);
    // A restart plays the clip from 0 again (its event at 0 fires a second time).
    EXPECT_EQ(recorder->log(), reenter ? "Step@Cast Step@Cast" : "Step@Cast");
    // A restarted state plays the full frame in which it restarts, hence 0.02 s. Without re-entry
    // play just goes on to 11 frames, 0.22 s.
    EXPECT_NEAR(a.stateTime(), reenter ? kFrame : 11 * kFrame, 1e-4);
    // Without re-entry the trigger waits: back in Idle, it casts again on the next frame.
    a.setTrigger("Back");
    frames(1);
    EXPECT_EQ(a.currentState(), "Idle");
    frames(1);
    // With re-entry the second Cast trigger was used up by the restart, so nothing is left to
    // leave Idle with.
    EXPECT_EQ(a.currentState(), reenter ? "Idle" : "Cast");
    world.destroy(*ninja);
    frames(1);
  }
}

TEST_F(AnimatorTransitionTest, ExitTimeEndsTheStateInsideTheFrameAndTheRestPlaysInTheNext) {
  // Replaces the clips from SetUp: an event at the very end of Cast and one at the very start of
  // Idle show that neither is lost at the change.
  writeClip("Cast", R"({ "duration": 1.0, "events": [ { "time": 1.0, "operation": "Level", "int": 1 } ] })");
  writeClip("Idle",
            R"({ "duration": 1.0, "loop": true, "events": [ { "time": 0.0, "operation": "Step" } ] })");
  writeController("Ninja", R"({ "entry": "Cast",
    "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Cast", "clip": "Cast" } ],
    "transitions": [ { "from": "Cast", "to": "Idle", "exitTime": 1.0 } ] })");
  engine::Animator& a = makeNinja();
  a.setSpeed(15.0f);  // 0.3 s of clip per frame
  // Three frames reach 0.9 s. The fourth would reach 1.2 s, so Cast ends at 1.0 and Idle gets the
  // remaining 0.2 s in that same frame.
  frames(3);
  EXPECT_EQ(a.currentState(), "Cast");
  EXPECT_NEAR(a.stateTime(), 0.9f, 1e-4);
  frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_NEAR(a.stateTime(), 0.2f, 1e-4);
  EXPECT_EQ(recorder->log(), "Level:1@Cast Step@Idle");
}

TEST_F(AnimatorTransitionTest, ExitTimeWaitsForItsConditions) {
  writeController("Ninja", R"({ "entry": "Cast", "parameters": [ { "name": "Done", "kind": "bool" } ],
    "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Cast", "clip": "Cast" } ],
    "transitions": [ { "from": "Cast", "to": "Idle", "exitTime": 0.5,
                       "conditions": [ { "parameter": "Done", "value": true } ] } ] })");
  engine::Animator& a = makeNinja();
  // 0.8 s is well past the exit time of 0.5, but Done is still false.
  frames(40);
  EXPECT_EQ(a.currentState(), "Cast");
  a.setBool("Done", true);
  // The exit time is a lower limit and not a moment to be hit: once it has passed, the condition
  // alone decides.
  frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTransitionTest, UnknownParametersAreTracedAndIgnored) {
  writeController("Ninja",
                  R"({ "entry": "Idle", "parameters": [ { "name": "Count", "kind": "int", "default": 4 } ],
    "states": [ { "name": "Idle", "clip": "Idle" } ] })");
  engine::Animator& a = makeNinja();
  // No controller declares Lose, and Count is an int. Neither call may change a value, and each
  // leaves one trace line. No frame has run yet, so parameters already have their defaults at this
  // point.
  a.setTrigger("Lose");
  a.setBool("Count", true);  // the wrong kind
  EXPECT_EQ(a.getInteger("Count"), 4);
  EXPECT_EQ(traced("animation_parameter_unknown").size(), 2u);
}

}  // namespace
}  // namespace AnimationTest
