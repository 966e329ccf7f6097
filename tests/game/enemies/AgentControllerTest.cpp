/*
 * Drives AgentController on a NavMeshAgent in a small world stepped by hand at 50 frames a second.
 * The first fixture has no mesh and checks speeds: what SetSpeed gives the agent and the animator,
 * when a timed change is undone and what ResetSpeed returns to. The second builds two separate
 * platforms and checks movement: the search for a mesh point, destinations out of reach and a pull
 * from outside. The controller settles its walking speed in its first frame, so both fixtures step
 * the world once after creating it.
 */
#include "game/enemies/AgentController.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "game/core/QXBehaviour.h"

namespace {

using Quorvex::AgentController;

class AgentControllerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;

  void SetUp() override {
    engine::GameObject& foe = world.createGameObject("Foe");
    agent = &foe.addComponent<engine::NavMeshAgent>();
    animator = &foe.addComponent<engine::Animator>();
    controller = &foe.addComponent<AgentController>();
    world.step(kFrame);  // the first frame sets the walking speed from the template's
  }
  void TearDown() override {
    world.quit();
    Quorvex::QXBehaviour::ClearRegistry();
  }
  void run(float seconds) {
    // The half frame taken off the limit absorbs the rounding in the summed t, so run(0.2f) makes
    // 10 steps and not 11.
    for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) world.step(kFrame);
  }

  engine::World world;
  engine::NavMeshAgent* agent = nullptr;
  engine::Animator* animator = nullptr;
  AgentController* controller = nullptr;
};

TEST_F(AgentControllerTest, TheNewSpeedIsWalkedAQuarterFasterAndTheAnimationFollowsTheRatioWithinLimits) {
  struct Case {
    float agentSpeed;
    float newSpeed;
    bool includeAnimation;
    float expectedSpeed;
    float expectedAnimation;
  };
  // The agent gets newSpeed × 1.25, and the animator gets that result divided by the agent's speed
  // before the call, at most 2. From 4 to 2 the agent walks 2.5, and 2.5 / 4 = 0.625; from 2.5 to
  // 7.5 it walks 9.375, a ratio of 3.75 held at 2. A start from 0 has no ratio, so it takes the
  // upper limit, or 0 if the new speed is 0 as well.
  const std::vector<Case> cases = {
      {2.5f, 0.0f, true, 0.0f, 0.0f},     // a stop stops the walk animation
      {2.5f, 7.5f, true, 9.375f, 2.0f},   // three times the speed: the animation is held at 2
      {4.0f, 2.0f, true, 2.5f, 0.625f},   // slower: the animation slows in proportion
      {0.0f, 2.0f, true, 2.5f, 2.0f},     // from standing: as fast as the animation goes
      {0.0f, 0.0f, true, 0.0f, 0.0f},     // standing and staying so: no animation
      {2.5f, 7.5f, false, 9.375f, 1.0f},  // the animation left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.agentSpeed << " -> " << c.newSpeed);
    agent->setSpeed(c.agentSpeed);
    animator->setSpeed(1.0f);
    controller->SetSpeed(c.newSpeed, -1.0f, c.includeAnimation);
    EXPECT_FLOAT_EQ(agent->speed(), c.expectedSpeed);
    EXPECT_FLOAT_EQ(animator->speed(), c.expectedAnimation);
  }
}

TEST_F(AgentControllerTest, ATimedChangeRestoresTheSpeedsOfBeforeTheCall) {
  agent->setSpeed(2.5f);
  // Not 1, so that a restore to the normal animation speed instead of the earlier one would show.
  animator->setSpeed(1.2f);
  controller->SetSpeed(0.0f, 5.0f, true);
  run(4.9f);
  EXPECT_FLOAT_EQ(agent->speed(), 0.0f);
  EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
  run(0.2f);
  EXPECT_FLOAT_EQ(agent->speed(), 2.5f);
  EXPECT_FLOAT_EQ(animator->speed(), 1.2f);
}

TEST_F(AgentControllerTest, WithoutADurationTheChangeStays) {
  agent->setSpeed(2.0f);
  // Zero and a negative duration both mean no restore. The second pass starts at 1.25 and ends
  // there too, since the factor applies to the speed asked for and not to the current one.
  for (float duration : {0.0f, -1.0f}) {
    controller->SetSpeed(1.0f, duration, false);
    run(3.0f);
    EXPECT_FLOAT_EQ(agent->speed(), 1.25f);
  }
}

TEST_F(AgentControllerTest, OverlappingTimedChangesEachRestoreWhatTheyFound) {
  agent->setSpeed(2.0f);
  // The first restore falls due at 2 s and the second at 1 + 3 = 4 s; the checks come just after
  // each, at 2.1 s and 4.1 s. A restore writes back what its own call found, whatever other calls
  // did since, so the last one due decides the final speed.
  controller->SetSpeed(0.0f, 2.0f, false);  // found 2
  run(1.0f);
  controller->SetSpeed(4.0f, 3.0f, false);  // found 0, walks 5
  EXPECT_FLOAT_EQ(agent->speed(), 5.0f);
  run(1.1f);
  EXPECT_FLOAT_EQ(agent->speed(), 2.0f);  // the first call's restore
  run(2.0f);
  EXPECT_FLOAT_EQ(agent->speed(), 0.0f);  // the second call's restore
}

TEST_F(AgentControllerTest, TheTemplateSpeedIsWalkedAQuarterFasterFromTheFirstFrameAndResetRestoresIt) {
  engine::GameObject& walker = world.createGameObject("Walker");
  walker.addComponent<engine::NavMeshAgent>().setSpeed(2.0f);
  auto& walkerController = walker.addComponent<AgentController>();
  world.step(kFrame);
  EXPECT_FLOAT_EQ(walkerController.GetSpeed(), 2.5f);
  walkerController.SetSpeed(7.0f, -1.0f, false);
  // Back to 2 × 1.25 = 2.5; the factor is not applied a second time.
  walkerController.ResetSpeed();
  EXPECT_FLOAT_EQ(walkerController.GetSpeed(), 2.5f);
}

TEST_F(AgentControllerTest, AChangeMadeBeforeTheFirstFrameIsNotUndoneByIt) {
  engine::GameObject& spawned = world.createGameObject("Spawned");
  spawned.addComponent<engine::NavMeshAgent>().setSpeed(2.0f);
  auto& spawnedController = spawned.addComponent<AgentController>();
  spawnedController.SetSpeed(0.0f, 1.0f, false);
  world.step(kFrame);
  EXPECT_FLOAT_EQ(spawnedController.GetSpeed(), 0.0f);
  // The initial speed comes from the template's 2, not from the 0 in force when the first frame
  // ran.
  spawnedController.ResetSpeed();
  EXPECT_FLOAT_EQ(spawnedController.GetSpeed(), 2.5f);
}

// Platform A (top 0, x and z in [-5, 5]) and, 30 m away, island B (top 0, z in [30, 40]) that no
// path reaches.
class AgentControllerNavigationTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;

  void SetUp() override {
    engine::Trace::openMemory();
    engine::NavMeshGeometry g;
    g.addBox(glm::mat4(1.0f), {0.0f, -0.25f, 0.0f}, {10.0f, 0.5f, 10.0f});
    g.addBox(glm::mat4(1.0f), {0.0f, -0.25f, 35.0f}, {10.0f, 0.5f, 10.0f});
    ASSERT_TRUE(nav.build(g));
  }
  void TearDown() override {
    world.quit();
    Quorvex::QXBehaviour::ClearRegistry();
    engine::Trace::close();
  }
  AgentController& spawn(const glm::vec3& at) {
    engine::GameObject& foe = world.createGameObject("Foe");
    // Set before the components are added, because creation moves the object to the mesh near
    // where it stands.
    foe.transform().setPosition(at);
    foe.addComponent<engine::NavMeshAgent>();
    auto& controller = foe.addComponent<AgentController>();
    world.step(kFrame);
    return controller;
  }
  static int traced(const std::string& event, const std::string& fragment) {
    int n = 0;
    for (const std::string& line : engine::Trace::lines())
      if (line.find("\"" + event + "\"") != std::string::npos && line.find(fragment) != std::string::npos)
        ++n;
    return n;
  }

  engine::World world;
  engine::NavMesh nav{world};
};

TEST_F(AgentControllerNavigationTest, TheClosestPointIsSearchedInDoublingRadiiUpToTheLastBelowTwenty) {
  struct Case {
    float start;
    float away;  // distance beyond the far edge of island B
    bool found;
  };
  // The radius is doubled as long as it is below 20 and so can end above it: 0.3 runs through 19.2
  // to 38.4, and 0.1 through 12.8 to 25.6. Doubling 0 gives 0, so that start finds nothing.
  const std::vector<Case> cases = {
      {0.3f, 1.0f, true},    // found at 1.2
      {0.3f, 36.0f, true},   // the last radius, 38.4
      {0.3f, 40.0f, false},  // beyond 38.4
      {0.1f, 24.0f, true},   // the last radius, 25.6
      {0.1f, 28.0f, false},  // beyond 25.6
      {0.0f, 0.5f, false},   // no radius to double
  };
  const AgentController& controller = spawn({0.0f, 0.0f, 0.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " at " << c.away);
    const glm::vec3 point = controller.FindClosestNavPoint({0.0f, 0.0f, 40.0f + c.away}, c.start);
    if (!c.found) {
      // The zero vector stands for not found; the check for z above 35 below tells a point on the
      // island from it.
      EXPECT_EQ(point, glm::vec3(0.0f));
      continue;
    }
    EXPECT_GT(point.z, 35.0f);
    EXPECT_NEAR(point.y, 0.0f, 0.3f);
  }
}

TEST_F(AgentControllerNavigationTest, CreationStandsTheObjectOnTheMeshOrLeavesItWhereItIsWhenNoMeshIsNear) {
  const AgentController& above = spawn({2.0f, 1.0f, 2.0f});
  EXPECT_NEAR(above.transform().position().y, 0.0f, 0.3f);
  EXPECT_NEAR(above.transform().position().x, 2.0f, 0.3f);
  const AgentController& far = spawn({200.0f, 0.0f, 200.0f});
  EXPECT_EQ(far.transform().position(), glm::vec3(200.0f, 0.0f, 200.0f));
  EXPECT_EQ(traced("agent_off_navmesh", "\"x\":200"), 1);
}

TEST_F(AgentControllerNavigationTest,
       ADestinationIsWalkedWholeToTheLastReachableCornerOrToTheClosestMeshPoint) {
  struct Case {
    const char* name;
    glm::vec3 destination;
    bool walks;
    glm::vec3 expectedEnd;
    float tolerance;
  };
  const std::vector<Case> cases = {
      {"reachable", {3.0f, 0.0f, 3.0f}, true, {3.0f, 0.0f, 3.0f}, 0.3f},
      {"on the island: the edge of the platform", {0.0f, 0.0f, 35.0f}, true, {0.0f, 0.0f, 4.5f}, 0.6f},
      {"beside the platform: the nearest edge", {20.0f, 0.0f, 0.0f}, true, {4.5f, 0.0f, 0.0f}, 0.6f},
      {"far from any mesh: dropped", {0.0f, 0.0f, -60.0f}, false, {}, 0.0f},
  };
  // No frame is stepped inside the loop, so each case starts from this same spot.
  AgentController& controller = spawn({-3.0f, 0.0f, -3.0f});
  const engine::NavMeshAgent& agent = *controller.navMeshAgent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // It also gives the last case a path to lose: a dropped destination must not leave the agent
    // walking the old order.
    controller.GoTo({-3.0f, 0.0f, 3.0f}, false);  // an order under way, replaced by the next
    ASSERT_TRUE(agent.hasPath());
    controller.SetDestination(c.destination);
    EXPECT_EQ(agent.hasPath(), c.walks);
    if (c.walks) {
      // The agent's destination is the end it will really walk to, not the point asked for: (0, 0,
      // 35) becomes the platform's edge near z = 4.5.
      EXPECT_LT(glm::distance(agent.destination(), c.expectedEnd), c.tolerance) << agent.destination().z;
    }
  }
}

TEST_F(AgentControllerNavigationTest, GoToWalksAgainAfterDisableAndResetsTheSpeedOnlyWhenAsked) {
  AgentController& controller = spawn({0.0f, 0.0f, 0.0f});
  engine::NavMeshAgent& agent = *controller.navMeshAgent();
  controller.SetSpeed(0.0f, -1.0f, false);
  controller.Disable();
  EXPECT_FALSE(agent.enabled());
  controller.GoTo({3.0f, 0.0f, 0.0f}, false);
  EXPECT_TRUE(agent.enabled());
  EXPECT_TRUE(agent.hasPath());
  // Enabled and with a path, the agent still stands, since without the reset it keeps the speed of
  // 0 set above.
  EXPECT_FLOAT_EQ(agent.speed(), 0.0f);
  controller.GoTo({3.0f, 0.0f, 0.0f}, true);
  EXPECT_FLOAT_EQ(agent.speed(), controller.initialSpeed());
  for (int i = 0; i < 150; ++i) world.step(kFrame);
  EXPECT_LT(glm::distance(controller.transform().position(), glm::vec3(3.0f, 0.0f, 0.0f)), 0.3f);
}

// A pull from outside (the black hole) carries the object over the mesh, never off it, while its
// own walk stands still; a physics step without a pull lets it walk on, and a stop of its own
// stays. A disabled agent is not carried.
TEST_F(AgentControllerNavigationTest, APullCarriesTheObjectOverTheMeshWhileItsWalkStandsAndThenLetsItGo) {
  AgentController& controller = spawn({-3.0f, 0.0f, 0.0f});
  engine::NavMeshAgent& agent = *controller.navMeshAgent();
  controller.GoTo({3.0f, 0.0f, 0.0f}, true);
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(controller.Pull({0.0f, 0.0f, 10.0f}, kFrame));
    world.step(kFrame);
  }
  EXPECT_TRUE(controller.isPulled());
  EXPECT_TRUE(agent.isStopped());
  const glm::vec3 held = controller.transform().position();
  EXPECT_NEAR(held.x, -3.0f, 0.3f) << "its own walk stood still";
  EXPECT_GT(held.z, 4.0f) << "carried to the platform's edge";
  EXPECT_LT(held.z, 5.0f) << "and not off the mesh";

  // The pull was renewed before each step above. Two steps without one let the controller meet a
  // physics step that brought no pull, and so let go.
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_FALSE(controller.isPulled());
  EXPECT_FALSE(agent.isStopped());
  // No new GoTo is given, so the path from before the pull must have survived it. The 200 frames
  // are 4 s for about 7.5 m.
  for (int i = 0; i < 200; ++i) world.step(kFrame);
  EXPECT_LT(glm::distance(controller.transform().position(), glm::vec3(3.0f, 0.0f, 0.0f)), 0.6f)
      << "walks on to where it was sent";

  // Stopped before the pull this time, so letting go must bring back the earlier state instead of
  // simply clearing the stop.
  agent.setIsStopped(true);
  ASSERT_TRUE(controller.Pull({0.0f, 0.0f, -10.0f}, kFrame));
  for (int i = 0; i < 3; ++i) world.step(kFrame);
  EXPECT_FALSE(controller.isPulled());
  EXPECT_TRUE(agent.isStopped()) << "its own stop is given back";

  controller.Disable();
  const glm::vec3 before = controller.transform().position();
  EXPECT_FALSE(controller.Pull({0.0f, 0.0f, 10.0f}, kFrame));
  // Compared exactly, as a refused pull must not move the object at all.
  EXPECT_EQ(controller.transform().position(), before);
}

}  // namespace
