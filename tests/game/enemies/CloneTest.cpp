/*
 * Places cloning ninjas on a map's steps, or outside them, and follows them through the trace and
 * the scene until their copies appear. Each test builds its steps, places its enemies and sets
 * their fields before handOverMap() and play(), so the map starts with the values under test.
 * Waiting is done frame by frame on the trace events for the invocation and for the copies, with a
 * time limit, so a ninja that does not clone gives a failed expectation and not an endless loop.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/core/Game.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/NinjaCloneBehaviour.h"
#include "game/player/Character.h"
#include "game/world/Step.h"
#include "tests/game/enemies/CloneFixture.h"

namespace {

using Quorvex::Enemy;
using Quorvex::NinjaCloneBehaviour;

constexpr glm::vec3 kNinjaSpot{0.0f, 0.0f, 12.0f};

// The object must carry the behaviour. EXPECT is used because ASSERT returns without a value,
// which a function returning a reference cannot do.
Quorvex::NinjaCloneBehaviour& cloner(engine::GameObject& object) {
  auto* found = object.getComponent<NinjaCloneBehaviour>();
  EXPECT_NE(found, nullptr) << object.name();
  return *found;
}

// The stage is an index into the steps, and all times are in seconds. The expected wait is written
// out by hand so that the test does not repeat the formula it checks.
struct ScheduleCase {
  const char* what;
  int stage;
  float invokeDelay;
  float jumpDuration;
  float expectedWait;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the description in place
// of the raw bytes of the case.
void PrintTo(const ScheduleCase& c, std::ostream* os) {
  *os << c.what;
}

class CloneScheduleTest : public QuorvexTest::CloneFixture,
                          public ::testing::WithParamInterface<ScheduleCase> {};

// The wait counts from the moment the ninja's step becomes the map's current one; on every step
// but the first it also covers the jump onto the step.
TEST_P(CloneScheduleTest, ClonesOnceItsStepIsCurrentAfterItsDelay) {
  const ScheduleCase& c = GetParam();
  buildSteps(2, c.jumpDuration);
  // A ninja on the second step needs somebody alive on the first, otherwise the first step would
  // hold no enemy to keep the map there.
  engine::GameObject* guard =
      c.stage > 0 ? &place("Templates/Enemies/Walker", &steps[0]->transform(), kNinjaSpot) : nullptr;
  NinjaCloneBehaviour& ninja = cloner(place(
      "Templates/Enemies/CloneNinja", &steps[static_cast<std::size_t>(c.stage)]->transform(), kNinjaSpot));
  ninja.invokeDelay = c.invokeDelay;
  handOverMap();
  play();
  if (guard != nullptr) {
    run(2.0f);
    EXPECT_FALSE(ninja.isCloned) << "an earlier step is still being fought";
    EXPECT_TRUE(traced("ninja_clone_invoke").empty());
    // Removing the guard empties the first step, so the map can move on and the wait can begin.
    world.destroy(*guard);
  }
  // Measured from here, after the guard has gone, so its two seconds are not part of the wait. The
  // loop gives up after ten seconds, well beyond the longest expected wait of three.
  const double from = world.time().time();
  while (traced("ninja_clone_invoke").empty() && world.time().time() - from < 10.0) frame();
  // Three frames, 0.06 s, allow for the steps between clearing a stage and noticing the invocation
  // in the trace.
  EXPECT_NEAR(world.time().time() - from, c.expectedWait, 3 * kFrame);
  EXPECT_TRUE(ninja.isCloned);
  EXPECT_FLOAT_EQ(ninja.invokeDelay, c.expectedWait) << "the wait is stored back";
}

// On the first step the delay stands alone, so a jump of 2 or 3 seconds changes nothing. On the
// second they add up: 1.0 + 2.0 = 3.0 and 0.5 + 1.25 = 1.75.
INSTANTIATE_TEST_SUITE_P(
    Stages, CloneScheduleTest,
    ::testing::Values(ScheduleCase{"first step", 0, 1.0f, 2.0f, 1.0f},
                      ScheduleCase{"first step, no jump even when one is set", 0, 0.5f, 3.0f, 0.5f},
                      ScheduleCase{"later step adds the jump", 1, 1.0f, 2.0f, 3.0f},
                      ScheduleCase{"later step, other timings", 1, 0.5f, 1.25f, 1.75f}),
    [](const ::testing::TestParamInfo<ScheduleCase>& param) { return "case" + std::to_string(param.index); });

class CloneCopiesTest : public QuorvexTest::CloneFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // The ninja alone on the first step, playing, once its first cloning animation is over.
  void SetUp() override {
    CloneFixture::SetUp();
    buildSteps(1);
    ninjaObject = &place("Templates/Enemies/CloneNinja", &steps[0]->transform(), kNinjaSpot);
    ninja = &cloner(*ninjaObject);
    ninja->infiniteClones = GetParam();
    // Positions are copied before the map runs, so later checks do not depend on where the ninja
    // and its spots are by then.
    for (const auto& spot : ninja->cloneSpot) spots.push_back(spot->position());
    handOverMap();
    play();
    while (traced("ninja_clone_invoke").empty() && world.time().time() < 5.0) frame();
    // One frame after the invocation the ninja stands still and its copies are yet to come, which
    // is the starting point of both tests.
    frame();
    enemy = ninjaObject->getComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
  }

  // Gives the step's cloners other than the original, in child order. The copies of copies count
  // too if they are on this step.
  std::vector<NinjaCloneBehaviour*> copies() const {
    std::vector<NinjaCloneBehaviour*> found;
    for (engine::Transform* child : steps[0]->transform().children()) {
      auto* other = child->gameObject().getComponent<NinjaCloneBehaviour>();
      if (other != nullptr && other != ninja) found.push_back(other);
    }
    return found;
  }
  float ninjaSpeed() const { return enemy->agentController()->GetSpeed(); }

  engine::GameObject* ninjaObject = nullptr;
  NinjaCloneBehaviour* ninja = nullptr;
  Enemy* enemy = nullptr;
  std::vector<glm::vec3> spots;
};

TEST_P(CloneCopiesTest, TheAnimationBringsAWakeCopyOutOfAPuffAtEverySpot) {
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(ninjaSpeed(), 0.0f) << "stopped while it casts";
  EXPECT_TRUE(copies().empty()) << "the copies come with the animation's event";
  run(1.0f);
  const std::vector<NinjaCloneBehaviour*> made = copies();
  // The sizes must agree before the loop indexes both lists. Copy i is compared with spot i, so
  // the copies must be made in the order of the spots.
  ASSERT_EQ(made.size(), spots.size());
  for (std::size_t i = 0; i < spots.size(); ++i) {
    engine::Transform& copy = made[i]->transform();
    EXPECT_LT(glm::distance(copy.position(), spots[i]), 0.01f) << i;
    // Rotating the forward axis compares where both look without comparing quaternions, which can
    // differ in sign for the same rotation.
    EXPECT_LT(glm::distance(copy.rotation() * glm::vec3(0, 0, 1),
                            ninja->transform().rotation() * glm::vec3(0, 0, 1)),
              0.001f)
        << "faces as the ninja does";
    const auto* copyEnemy = copy.gameObject().getComponent<Enemy>();
    ASSERT_NE(copyEnemy, nullptr);
    EXPECT_TRUE(copyEnemy->isActive);
    EXPECT_EQ(copyEnemy->aggroBehaviour()->GetCurrentTarget(), character()) << "the ninja's target";
  }
  EXPECT_EQ(ninjaSpeed(), enemy->agentController()->initialSpeed()) << "walks again";
  std::vector<glm::vec3> puffs;
  for (engine::Transform* child : game->trash->children())
    if (child->gameObject().name() == "PuffEffect") puffs.push_back(child->position());
  ASSERT_EQ(puffs.size(), spots.size());
  for (std::size_t i = 0; i < spots.size(); ++i) EXPECT_LT(glm::distance(puffs[i], spots[i]), 0.01f) << i;
  EXPECT_EQ(traced("sound", "\"name\":\"Mutation\"").size(), spots.size()) << "the smoke cue at every puff";
}

TEST_P(CloneCopiesTest, CopiesCloneAgainOnlyWhenClonesAreInfinite) {
  const bool infinite = GetParam();
  run(1.0f);
  // A copy carries the flag already after its first second, whether or not clones are infinite, so
  // the flag alone does not tell the two modes apart.
  for (const NinjaCloneBehaviour* copy : copies()) EXPECT_TRUE(copy->isCloned);
  run(3.0f);
  // The name filter keeps only invocations made by copies, so the original ninja's own one does
  // not count.
  EXPECT_EQ(!traced("ninja_clone_invoke", "\"name\":\"NinjaClone\"").empty(), infinite);
  EXPECT_EQ(copies().size() > spots.size(), infinite);
}

INSTANTIATE_TEST_SUITE_P(Clones, CloneCopiesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("infinite") : std::string("once");
                         });

}  // namespace

namespace {

class CloneLaterStepTest : public QuorvexTest::CloneFixture {};

// The wait counts the jump but not the pause before it: with a short delay, a ninja of a later step
// clones while the player is still in the air, before the step's enemies wake. It has no target to
// hand on, and its copies choose the ninja's character themselves.
TEST_F(CloneLaterStepTest, CopiesMadeBeforeTheStepWakesFindTheirOwnTarget) {
  // The first step gets no enemy, so nothing has to be defeated before the map moves on to the
  // ninja's step.
  buildSteps(2);
  engine::GameObject& ninjaObject = place("Templates/Enemies/CloneNinja", &steps[1]->transform(), kNinjaSpot);
  cloner(ninjaObject).invokeDelay = 0.2f;
  handOverMap();
  play();
  while (traced("ninja_clone_created").empty() && world.time().time() < 10.0) frame();
  // Both copies must be traced by the time the loop ends on the first creation event, so they are
  // made in the same frame.
  ASSERT_EQ(traced("ninja_clone_created", "\"found\":true").size(), 2u);
  EXPECT_TRUE(traced("step_landed", "\"name\":\"Step1\"").empty()) << "the ninja has not landed yet";
  EXPECT_EQ(ninjaObject.getComponent<Enemy>()->aggroBehaviour()->GetCurrentTarget(), nullptr);
  // The copies need a frame of their own to choose a target.
  frame();
  std::vector<const Enemy*> made;
  for (engine::Transform* child : steps[1]->transform().children()) {
    const auto* copy = child->gameObject().getComponent<Enemy>();
    // The ninja is an enemy on this step too, so it is left out by its transform's address.
    if (copy != nullptr && child != &ninjaObject.transform()) made.push_back(copy);
  }
  ASSERT_EQ(made.size(), 2u);
  for (const Enemy* copy : made) {
    EXPECT_TRUE(copy->isActive);
    EXPECT_EQ(copy->aggroBehaviour()->GetCurrentTarget(), character());
  }
}

}  // namespace

namespace {

class CloneOutsideStepTest : public QuorvexTest::CloneFixture {};

TEST_F(CloneOutsideStepTest, ANinjaOutsideAnyStepNeverClones) {
  buildSteps(1);
  // Hung on the map's root and not on a step, the ninja has no step that could become current and
  // start its wait.
  NinjaCloneBehaviour& ninja =
      cloner(place("Templates/Enemies/CloneNinja", &mapRoot->transform(), kNinjaSpot));
  handOverMap();
  play();
  run(3.0f);
  EXPECT_FALSE(ninja.isCloned);
  EXPECT_TRUE(traced("ninja_clone_invoke").empty());
}

}  // namespace
