/*
 * Drives an animator by whole frames of 0.02 s and compares the calls its clip events make with an
 * expected log. A log entry reads operation, argument if there is one, then @ and where it was
 * played. Most tests raise the animator's speed to push many events, or several loops, into a
 * single frame, since order and count must not depend on frame length. Others check the play rate,
 * the trace of unhandled events, and events that stop the animator while it plays them.
 */
#include <string>

#include "tests/engine/animation/AnimationFixture.h"

namespace AnimationTest {
namespace {

class AnimatorEventTest : public AnimationFixture {};

TEST_F(AnimatorEventTest, EventsFireOncePerPassInTimeOrderHoweverLongTheFrame) {
  // The events are listed out of time order on purpose. The two at 0.5 share a time and must keep
  // their listed order, and those at 0.0 and 1.0 check that both ends of the clip count.
  writeClip("Cast", R"({ "duration": 1.0, "events": [
      { "time": 0.5, "operation": "Level", "int": 1 },
      { "time": 0.0, "operation": "Named", "string": "FireBall" },
      { "time": 0.25, "operation": "Scale", "float": 0.5 },
      { "time": 0.5, "operation": "Level", "int": 2 },
      { "time": 1.0, "operation": "Step" } ] })");
  writeController("Ninja", R"({ "entry": "Cast", "states": [ { "name": "Cast", "clip": "Cast" } ] })");
  const std::string expected = "Named:FireBall@Cast Scale:0.500000@Cast Level:1@Cast Level:2@Cast Step@Cast";
  for (const float speed : {1.0f, 60.0f}) {  // 50 short frames, or the whole clip in the first one
    SCOPED_TRACE(speed);
    engine::Animator& a = makeNinja();
    a.setSpeed(speed);
    // At speed 1 this is 1.2 s, past the end of a clip that does not loop, so a second firing
    // would show up in the log.
    frames(60);
    EXPECT_EQ(recorder->log(), expected);
    // The next pass builds its own Ninja, and the frame after destroy lets this one go first.
    world.destroy(*ninja);
    frames(1);
  }
}

TEST_F(AnimatorEventTest, ALoopingClipFiresItsEventsAgainOnEveryLoop) {
  writeClip("Idle", R"({ "duration": 0.1, "loop": true, "events": [
      { "time": 0.0, "operation": "Level", "int": 0 }, { "time": 0.05, "operation": "Step" },
      { "time": 0.1, "operation": "Level", "int": 9 } ] })");
  writeController("Ninja", R"({ "entry": "Idle", "states": [ { "name": "Idle", "clip": "Idle" } ] })");
  makeNinja();
  // At the seam the event at the end fires before the one at 0 of the next loop. Frame 11 goes
  // clearly past the seam at 0.2 s, which ten frames would only just touch.
  frames(11);  // two loops and a bit, at 0.02 s a frame
  EXPECT_EQ(recorder->log(),
            "Level:0@Idle Step@Idle Level:9@Idle Level:0@Idle Step@Idle Level:9@Idle Level:0@Idle");
  recorder->calls.clear();
  // Play goes from 0.22 s to 0.47 s, counted from the start: Step at 0.25, the seam at 0.3, Step
  // at 0.35, the seam at 0.4 and Step at 0.45, seven calls in all.
  animator->setSpeed(12.5f);  // 0.25 s a frame: two and a half loops in one
  frames(1);
  EXPECT_EQ(recorder->log(),
            "Step@Idle Level:9@Idle Level:0@Idle Step@Idle Level:9@Idle Level:0@Idle Step@Idle");
}

TEST_F(AnimatorEventTest, PlayFollowsTheTimeScaleTheAnimatorSpeedAndTheStateSpeed) {
  // Ten seconds is far more than the test plays, so no loop or end disturbs the state time.
  writeClip("Idle", R"({ "duration": 10.0 })");
  writeController("Ninja",
                  R"({ "entry": "Idle", "states": [ { "name": "Idle", "clip": "Idle", "speed": 1.5 } ] })");
  engine::Animator& a = makeNinja();
  world.time().setTimeScale(0.5f);
  a.setSpeed(2.0f);
  frames(10);
  // The three factors multiply: 0.2 s of frames times 0.5, 2 and 1.5 gives 0.3 s. With the time
  // scale at 0 the second check expects the same value.
  EXPECT_NEAR(a.stateTime(), 10 * kFrame * 0.5f * 2.0f * 1.5f, 1e-4);
  world.time().setTimeScale(0.0f);
  frames(10);
  EXPECT_NEAR(a.stateTime(), 10 * kFrame * 0.5f * 2.0f * 1.5f, 1e-4);
}

TEST_F(AnimatorEventTest, EventsWithoutAHandlerAreTracedAndSkipped) {
  // Vanish has no handler at all, while Level has one that does not take a string. Both must be
  // skipped without holding up the event at 0.2.
  writeClip("Cast", R"({ "duration": 1.0, "events": [
      { "time": 0.1, "operation": "Vanish" }, { "time": 0.1, "operation": "Level", "string": "wrong kind" },
      { "time": 0.2, "operation": "Level", "int": 4 } ] })");
  writeController("Ninja", R"({ "entry": "Cast", "states": [ { "name": "Cast", "clip": "Cast" } ] })");
  makeNinja();
  frames(20);
  EXPECT_EQ(recorder->log(), "Level:4@Cast");
  const std::vector<std::string> unhandled = traced("animation_event_unhandled");
  ASSERT_EQ(unhandled.size(), 2u);
  EXPECT_NE(unhandled[0].find(R"("operation":"Vanish")"), std::string::npos) << unhandled[0];
  const std::vector<std::string> events = traced("animation_event");
  // Unhandled events are traced here as well, so all three count, and the handled one is last by
  // time.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_NE(events[2].find(R"("operation":"Level","argument":4)"), std::string::npos) << events[2];
  const std::vector<std::string> states = traced("animation_state");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_NE(states[0].find(R"("object":"Ninja","state":"Cast")"), std::string::npos) << states[0];
}

// Events call game code that acts on the animator playing them: a rebind or switching the
// animator off stops the rest of that frame's events; a trigger is taken on the next frame.
TEST_F(AnimatorEventTest, AnEventThatRebindsOrDisablesStopsThatFramesPlayback) {
  writeClip("Idle", R"({ "duration": 1.0, "loop": true })");
  writeClip("Cast", R"({ "duration": 1.0, "events": [
      { "time": 0.1, "operation": "Step" }, { "time": 0.2, "operation": "Rebind" },
      { "time": 0.3, "operation": "Level", "int": 1 } ] })");
  writeClip("Toss", R"({ "duration": 1.0, "events": [
      { "time": 0.1, "operation": "Trigger" }, { "time": 0.2, "operation": "Disable" },
      { "time": 0.3, "operation": "Level", "int": 2 } ] })");
  writeController("Ninja", R"({ "entry": "Idle", "parameters": [ { "name": "Cast", "kind": "trigger" },
      { "name": "Toss", "kind": "trigger" }, { "name": "Idle", "kind": "trigger" } ],
    "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Cast", "clip": "Cast" }, { "name": "Toss", "clip": "Toss" } ],
    "transitions": [ { "from": "Any", "to": "Cast", "conditions": [ { "parameter": "Cast" } ] },
                     { "from": "Any", "to": "Toss", "conditions": [ { "parameter": "Toss" } ] },
                     { "from": "Any", "to": "Idle", "conditions": [ { "parameter": "Idle" } ] } ] })");
  engine::Animator& a = makeNinja();
  a.setSpeed(25.0f);  // 0.5 s of clip a frame
  a.setTrigger("Cast");
  // A trigger set before the first frame is taken in that frame, and Cast then plays 0.5 s at
  // once. All three of its events fall inside, so the missing Level shows that the rebind cut the
  // frame short.
  frames(1);
  EXPECT_EQ(recorder->log(), "Step@Cast Rebind@Cast");
  EXPECT_EQ(a.currentState(), "");
  frames(1);
  EXPECT_EQ(a.currentState(), "Idle");

  recorder->calls.clear();
  recorder->triggerToSet = "Idle";
  a.setTrigger("Toss");
  frames(1);
  // Setting a trigger does not stop the frame: Disable still fires after it, and only then is
  // Level dropped.
  EXPECT_EQ(recorder->log(), "Trigger:Idle@Toss Disable@Toss");
  a.setEnabled(true);
  frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
}

}  // namespace
}  // namespace AnimationTest
