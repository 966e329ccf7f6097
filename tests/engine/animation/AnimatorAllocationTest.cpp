/*
 * Plays idle loops and repeated casts on one animator and checks that nothing is allocated once it
 * is warm. The two clips bring in events, curves, an activation track, a trigger and an exit time.
 * The counter starts after the warm-up, so first-time binding is not counted.
 */
#include <algorithm>

#include "engine/core/Trace.h"
#include "tests/engine/animation/AnimationFixture.h"
#include "tests/support/counting/AllocationCounter.h"

namespace AnimationTest {
namespace {

class AnimatorAllocationTest : public AnimationFixture {};

TEST_F(AnimatorAllocationTest, SteadyPlayWithEventsCurvesAndTransitionsAllocatesNothing) {
  writeClip("Idle", R"({ "duration": 0.3, "loop": true, "events": [ { "time": 0.1, "operation": "Step" } ],
    "curves": [ { "path": "Hands/Right", "property": "localRotation",
                  "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.3, "value": [0, 40, 0] } ] } ] })");
  writeClip("Cast", R"({ "duration": 0.5, "events": [ { "time": 0.2, "operation": "Level", "int": 2 } ],
    "curves": [ { "path": "Hands/Right", "property": "localPosition",
                  "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 1, 0] } ] } ],
    "activations": [ { "path": "Power1", "keys": [ { "time": 0.1, "active": true }, { "time": 0.4, "active": false } ] } ] })");
  // An exitTime counts in clip lengths, not seconds: 1.0 ends the 0.5 s Cast after 25 frames,
  // which leaves time to be back in Idle within the 40 frames given to a cast.
  writeController("Ninja", R"({ "entry": "Idle", "parameters": [ { "name": "Cast", "kind": "trigger" } ],
    "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Cast", "clip": "Cast" } ],
    "transitions": [ { "from": "Any", "to": "Cast", "conditions": [ { "parameter": "Cast" } ] },
                     { "from": "Cast", "to": "Idle", "exitTime": 1.0 } ] })");
  engine::Trace::close();
  engine::Animator& a = makeNinja();
  // The recorder's own list must not grow while allocations are counted.
  recorder->calls.reserve(1000);
  a.setTrigger("Cast");
  frames(60);  // warm-up: both states entered and every object bound once
  const AllocationCounter counter;
  for (int cast = 0; cast < 5; ++cast) {
    a.setTrigger("Cast");
    frames(40);
  }
  EXPECT_EQ(counter.count(), 0);
  // Each cast played through once: its event, then back to Idle by the exit time.
  EXPECT_EQ(std::count_if(recorder->calls.begin(), recorder->calls.end(),
                          [](const Recorder::Call& c) { return c.operation == "Level"; }),
            6);
  EXPECT_EQ(a.currentState(), "Idle");
}

}  // namespace
}  // namespace AnimationTest
