/*
 * Animates a small hierarchy and checks what the animator writes to it and what a rebind puts
 * back. Playing Cast moves and turns the hand, scales the root and switches Power1 on and off. A
 * rebind must restore the values from before the animation, the parameter defaults and the entry
 * state, yet leave alone objects that are no longer below the animator. The last test copies a
 * playing Ninja and checks that the two animators share no state.
 */
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace AnimationTest {
namespace {

// Holds the clips and the controller that the tests below share; they differ in when they trigger
// Cast and what they do to the objects.
class AnimatorRebindTest : public AnimationFixture {
 protected:
  void SetUp() override {
    writeClip("Idle", R"({ "duration": 1.0, "loop": true })");
    writeClip("Cast", R"({ "duration": 1.0,
      "curves": [
        { "path": "Hands/Right", "property": "localPosition",
          "keys": [ { "time": 0.0, "value": [0, 0, 0] }, { "time": 1.0, "value": [1, 2, 3] } ] },
        { "path": "Hands/Right", "property": "localRotation",
          "keys": [ { "time": 0.0, "value": [0, 0, 0] }, { "time": 1.0, "value": [0, 90, 0] } ] },
        { "path": "", "property": "localScale", "keys": [ { "time": 0.5, "value": [2, 2, 2] } ] } ],
      "activations": [ { "path": "Power1", "keys": [ { "time": 0.4, "active": true }, { "time": 0.9, "active": false } ] } ] })");
    // No transition leads out of Cast, so once triggered it stays there, even after its clip has
    // ended, until a rebind.
    writeController("Ninja", R"({ "entry": "Idle",
      "parameters": [ { "name": "Cast", "kind": "trigger" }, { "name": "Level", "kind": "int", "default": 1 } ],
      "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Cast", "clip": "Cast" } ],
      "transitions": [ { "from": "Any", "to": "Cast", "conditions": [ { "parameter": "Cast" } ] } ] })");
  }

  void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
  }
};

TEST_F(AnimatorRebindTest, CurvesAndActivationTracksFollowThePlayHead) {
  engine::Animator& a = makeNinja();
  a.setTrigger("Cast");
  // Cast gets the whole of the first frame, so 13 frames make 0.26 s. The curves are linear here:
  // 0.26 times (1, 2, 3) for the position and 0.26 times 90 degrees for the turn.
  frames(1 + 12);  // 0.26 s into Cast
  expectNear(hand->localPosition(), glm::vec3(0.26f, 0.52f, 0.78f));
  expectNear(hand->localEulerAngles(), glm::vec3(0.0f, 23.4f, 0.0f));
  expectNear(ninja->transform().localScale(), glm::vec3(2.0f));  // before the only key, its value
  EXPECT_FALSE(power->activeSelf());                             // before the first key, left alone
  // Now 0.46 s, past the key at 0.4 that switches Power1 on; the 30 frames after it reach 1.06 s,
  // past both the key at 0.9 and the clip's end.
  frames(10);
  EXPECT_TRUE(power->activeSelf());
  frames(30);
  EXPECT_FALSE(power->activeSelf());
  expectNear(hand->localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));  // held at the end
}

TEST_F(AnimatorRebindTest, RebindRestoresWhatWasAnimatedResetsParametersAndRestartsTheEntry) {
  engine::Animator& a = makeNinja();
  frames(1);
  // Created after the animator started, as power copies are; found when the state starts.
  engine::GameObject& copy = world.createGameObject("Power1", &ninja->transform());
  copy.setActive(false);
  a.setInteger("Level", 2);
  a.setTrigger("Cast");
  // 0.6 s lies between the activation keys at 0.4 and 0.9, so the bound Power1 is on.
  frames(30);
  ASSERT_EQ(a.currentState(), "Cast");
  ASSERT_TRUE(copy.activeSelf());
  EXPECT_FALSE(power->activeSelf());           // of two children named alike, the last one added
  a.setTrigger("Cast");                        // pending, dropped by the rebind
  hand->setLocalPosition({5.0f, 5.0f, 5.0f});  // moved by game code after the animator: still restored

  a.rebind();
  // The values are back as soon as rebind returns, with no frame run in between.
  expectNear(hand->localPosition(), glm::vec3(0.2f, -0.3f, 0.5f));
  expectNear(hand->localEulerAngles(), glm::vec3(0.0f));
  expectNear(ninja->transform().localScale(), glm::vec3(1.0f));
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_EQ(a.getInteger("Level"), 1);
  // Had the pending Cast trigger survived, these frames would have led to Cast.
  frames(2);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorRebindTest, RebindLeavesAloneObjectsThatLeftTheHierarchy) {
  engine::Animator& a = makeNinja();
  a.setTrigger("Cast");
  frames(30);
  ASSERT_TRUE(power->activeSelf());
  engine::GameObject& trash = world.createGameObject("Trash");
  power->transform().setParent(&trash.transform());
  a.rebind();
  // Power1 was off before Cast switched it on, so a restore would have turned it off. The hand is
  // still in the hierarchy and is restored as usual.
  EXPECT_TRUE(power->activeSelf());
  expectNear(hand->localPosition(), glm::vec3(0.2f, -0.3f, 0.5f));
}

TEST_F(AnimatorRebindTest, ACopiedAnimatorStartsFresh) {
  engine::Animator& a = makeNinja();
  a.setInteger("Level", 2);
  a.setTrigger("Cast");
  frames(30);
  ASSERT_EQ(a.currentState(), "Cast");

  engine::GameObject& clone = world.instantiate(*ninja);
  auto* copy = clone.getComponent<engine::Animator>();
  auto* copiedRecorder = clone.getComponent<Recorder>();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copiedRecorder, nullptr);
  // Pairs the cloned recorder with the cloned animator.
  copiedRecorder->animator = copy;
  EXPECT_EQ(copy->currentState(), "");
  // The copy has the default 1 and not the original's 2; of the setup, the controller name carries
  // over.
  EXPECT_EQ(copy->getInteger("Level"), 1);
  EXPECT_EQ(copy->controllerName(), "Ninja");
  frames(1);
  EXPECT_EQ(copy->currentState(), "Idle");
  EXPECT_EQ(a.currentState(), "Cast");
  // The copy's rebind touches its own objects, not the original's.
  copy->rebind();
  EXPECT_TRUE(power->activeSelf());
}

}  // namespace
}  // namespace AnimationTest
