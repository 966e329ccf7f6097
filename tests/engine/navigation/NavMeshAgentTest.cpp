/*
 * Drives navigation agents over a small mesh, frame by frame, and checks where they end up, how
 * they move and what they trace. The fixture builds a flat field before each test; a test then
 * spawns an agent, gives it a destination or a path, and steps the world so that the agent's
 * transform follows. Between steps the tests disturb the agent by pushing, disabling, warping,
 * stopping or destroying it. Counts of trace lines show that a state is reported once and not in
 * every frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "NavigationFixture.h"
#include "engine/core/ComponentFactory.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationComponents.h"

namespace {

using engine::NavMeshAgent;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;

class NavMeshAgentTest : public NavigationFixture {
 protected:
  // The base set-up has to run before the build. A failed assertion here keeps the test body from
  // running, so the tests can rely on a mesh being there.
  void SetUp() override {
    NavigationFixture::SetUp();
    ASSERT_TRUE(nav.build(field()));
  }

  // Distance in the ground plane. Height is left out so that a small vertical offset between the
  // agent and the mesh does not count as distance still to walk.
  static float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }
};

// One set of movement settings: metres per second, metres per second squared and metres. The name
// labels failures and, cleaned up, becomes part of the test's name.
struct Walk {
  const char* name;
  float speed;
  float acceleration;
  float stoppingDistance;
};

class NavMeshAgentWalkTest : public NavMeshAgentTest, public ::testing::WithParamInterface<Walk> {};

TEST_P(NavMeshAgentWalkTest, WalksToTheTargetAndStopsWithinStoppingDistanceWithoutPassingIt) {
  const Walk w = GetParam();
  NavMeshAgent& agent = spawnAgent({-10, 0, -10});
  agent.setSpeed(w.speed);
  agent.setAcceleration(w.acceleration);
  agent.setStoppingDistance(w.stoppingDistance);
  const glm::vec3 target(8, 0, 6);
  ASSERT_TRUE(agent.setDestination(target));
  EXPECT_TRUE(agent.hasPath());
  EXPECT_FALSE(agent.pathPending());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Complete);
  // The way is straight over an open field: 18 m in x and 16 m in z, about 24.1 m.
  EXPECT_NEAR(agent.remainingDistance(), flatDistance({-10, 0, -10}, target), 0.05f);

  float previous = flatDistance(agent.transform().position(), target);
  float closest = previous;
  float previousSpeed = 0.0f;
  float fastest = 0.0f;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    world.step(kFrame);
    const float d = flatDistance(agent.transform().position(), target);
    // The distance may never grow by more than the tolerance of a millimetre, which rules out both
    // passing the target and circling it.
    ASSERT_LE(d, previous + 1e-3f) << w.name << ": it turned back at frame " << frame;
    const float speed = glm::length(agent.velocity());
    // Holds for speeding up and for braking alike. At 8 m/s² and 60 frames a second the speed may
    // change by about 0.13 m/s in a frame.
    ASSERT_LE(std::abs(speed - previousSpeed), w.acceleration * kFrame + 1e-3f)
        << w.name << ": speed changed faster than its acceleration at frame " << frame;
    previous = d;
    closest = std::min(closest, d);
    previousSpeed = speed;
    fastest = std::max(fastest, speed);
  }
  EXPECT_LE(fastest, w.speed + 1e-3f) << w.name;
  EXPECT_GT(fastest, w.speed * 0.95f) << w.name << ": it reached its speed";
  // After the loop, previous holds the distance in the last frame, so this is the upper bound on
  // where it stopped and closest gives the lower one.
  EXPECT_LE(previous, w.stoppingDistance + 0.05f) << w.name;
  EXPECT_GE(closest, w.stoppingDistance - 0.01f) << w.name << ": it came no closer than asked";
  EXPECT_LT(glm::length(agent.velocity()), 1e-3f) << w.name;
  EXPECT_LE(agent.remainingDistance(), w.stoppingDistance + 0.05f) << w.name;
  EXPECT_TRUE(agent.hasPath()) << w.name << ": arriving keeps the path";
  // Its heading follows where it walked.
  const glm::vec3 way = glm::normalize(target - glm::vec3(-10, 0, -10));
  // A dot product above 0.99 allows about 8 degrees between the heading and the straight way.
  EXPECT_GT(glm::dot(agent.transform().forward(), way), 0.99f) << w.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, NavMeshAgentWalkTest,
                         ::testing::Values(Walk{"enemy", 2.5f, 8.0f, 0.0f},
                                           Walk{"fast enemy", 3.5f, 8.0f, 2.5f},
                                           Walk{"sluggish", 3.5f, 1.5f, 0.5f},
                                           Walk{"sprinter", 9.0f, 20.0f, 1.0f}),
                         [](const auto& test) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, so "fast enemy" becomes "fast_enemy". The cast is
                           // needed because isalnum is undefined for negative char values.
                           std::string n = test.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(NavMeshAgentTest, TurnsAtItsAngularSpeed) {
  NavMeshAgent& agent = spawnAgent({0, 0, 0});
  agent.setAngularSpeed(90.0f);
  agent.setAcceleration(100.0f);
  ASSERT_TRUE(agent.setDestination({10, 0, 0}));  // a quarter turn from facing +z
  run(0.5f);
  const glm::vec3 f = agent.transform().forward();
  // atan2(x, z) is 0 when facing +z and 90 degrees when facing +x. Half a second at 90 degrees a
  // second gives 45.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45.0f, 3.0f);
  // One more second would be enough for 135 degrees in all, so this also shows that the turn ends
  // at the target heading.
  run(1.0f);
  EXPECT_NEAR(agent.transform().forward().x, 1.0f, 1e-3f);
}

TEST_F(NavMeshAgentTest, StayingOnTheMeshWhenTheDestinationIsBeyondAnEdge) {
  NavMeshAgent& agent = spawnAgent({15, 0, 0});
  ASSERT_TRUE(agent.setDestination({21, 0, 0})) << "1 m beyond the field's edge snaps onto it";
  for (int frame = 0; frame < 60 * 5; ++frame) {
    world.step(kFrame);
    ASSERT_LT(offMesh(agent.transform().position()), 0.05f) << "frame " << frame;
  }
  EXPECT_GT(agent.destination().x, 19.0f) << "the destination is the edge";
  EXPECT_LT(flatDistance(agent.transform().position(), agent.destination()), 0.05f);
  for (int frame = 0; frame < 30; ++frame) {
    // A refused destination also drops the path the agent had, as the check after the loop shows.
    // Asking in 30 frames running makes sure that the failure is traced once.
    EXPECT_FALSE(agent.setDestination({40, 0, 0})) << "nothing of the mesh near it";
    world.step(kFrame);
  }
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(traced("agent_path", "\"status\":\"invalid\""), 1) << "reported once, not every frame";
}

TEST_F(NavMeshAgentTest, APushIsFollowedOnTheMeshButNeverOffIt) {
  NavMeshAgent& agent = spawnAgent({18, 0, 0});
  run(0.1f);
  agent.transform().setPosition({18, 0, 1});  // a nudge along the field
  run(0.1f);
  // On the mesh a position set from outside is taken over as it is; the agent does not pull the
  // object back to where it was.
  EXPECT_LT(flatDistance(agent.transform().position(), {18, 0, 1}), 1e-3f);
  EXPECT_LT(offMesh(agent.transform().position()), 0.05f);

  agent.transform().setPosition({23, 0.5f, 1});  // shoved over the edge
  run(0.1f);
  const glm::vec3 p = agent.transform().position();
  EXPECT_LT(offMesh(p), 0.05f);
  // The field ends at x = 20 and the mesh stops about an agent radius before that, so a shove to
  // 23 ends near 19.4 while z is kept.
  EXPECT_NEAR(p.x, 19.4f, 0.2f) << "it slid to the edge";
  EXPECT_NEAR(p.z, 1.0f, 0.3f);
  EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavMeshAgentTest, ADisabledAgentStaysExactlyWhereItIsAndRejoinsSnappedWhenEnabled) {
  NavMeshAgent& agent = spawnAgent({0, 0, 0});
  ASSERT_TRUE(agent.setDestination({10, 0, 0}));
  run(1.0f);
  agent.setEnabled(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(nav.agentCount(), 0);
  EXPECT_FALSE(agent.setDestination({10, 0, 0}));
  const glm::vec3 held(agent.transform().position().x, 1.5f, 2.0f);  // lifted, as by a jump
  agent.transform().setPosition(held);
  run(1.0f);
  // Compared exactly, not within a tolerance: a disabled agent must not write the transform at
  // all, or it would fight whatever else moves the object.
  EXPECT_EQ(agent.transform().position(), held);

  agent.setEnabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_EQ(nav.agentCount(), 1);
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.1f) << "back on the ground";
  // Enabling snaps the height alone. The spot where the object was carried while disabled is kept,
  // and the agent does not return to where it left the mesh.
  EXPECT_NEAR(agent.transform().position().x, held.x, 1e-3f);
  EXPECT_NEAR(agent.transform().position().z, held.z, 1e-3f);
}

TEST_F(NavMeshAgentTest, WarpMovesToTheMeshAndDropsThePathOrFailsLeavingTheObject) {
  NavMeshAgent& agent = spawnAgent({0, 0, 0});
  ASSERT_TRUE(agent.setDestination({10, 0, 0}));
  run(0.5f);
  ASSERT_TRUE(agent.warp({-12, 1.0f, 7}));
  EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(-12, 0, 7)), 0.1f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_TRUE(agent.isOnNavMesh());
  run(0.5f);
  EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(-12, 0, 7)), 0.1f) << "and stays there";

  const glm::vec3 before = agent.transform().position();
  // A failed warp changes nothing: the object keeps its exact position and the agent stays on the
  // mesh, so a caller has to look at the result to know that it did not move.
  EXPECT_FALSE(agent.warp({60, 0, 0}));
  EXPECT_EQ(agent.transform().position(), before);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_EQ(traced("agent_warp", "\"ok\":true"), 1);
  EXPECT_EQ(traced("agent_warp", "\"ok\":false"), 1);
}

TEST_F(NavMeshAgentTest, StopKeepsThePathAndResumeWalksItOn) {
  NavMeshAgent& agent = spawnAgent({-10, 0, 0});
  ASSERT_TRUE(agent.setDestination({10, 0, 0}));
  run(1.0f);
  agent.setIsStopped(true);
  // A second leaves time to brake, since stopping need not be instant. The position is compared
  // only from here on.
  run(1.0f);
  EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
  const glm::vec3 halted = agent.transform().position();
  run(0.5f);
  EXPECT_LT(glm::distance(agent.transform().position(), halted), 1e-3f);
  EXPECT_TRUE(agent.hasPath());

  agent.setIsStopped(false);
  EXPECT_TRUE(runUntil(10.0f, [&] { return agent.remainingDistance() < 0.05f; }));
  EXPECT_LT(flatDistance(agent.transform().position(), {10, 0, 0}), 0.05f);

  agent.resetPath();
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Invalid);
  // Without a path the remaining distance is 0, the same as on arrival, so code that waits for an
  // agent to arrive must also check hasPath().
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, SetPathWalksACalculatedPartialPathToItsEnd) {
  // Replaces the field from SetUp before the agent is spawned, so the agent is placed on this
  // mesh.
  ASSERT_TRUE(nav.build(twoPlatformsAndIsland()));
  NavMeshAgent& agent = spawnAgent({0, 0, 0});
  NavMeshPath path;
  ASSERT_TRUE(nav.calculatePath(agent.transform().position(), {1, 0, 45}, path));
  ASSERT_EQ(path.status(), NavMeshPathStatus::Partial);
  ASSERT_TRUE(agent.setPath(path));
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Partial);
  // With a partial path the destination is the end that can be reached, not the point on the
  // island that was asked for. Walking until the remaining distance is gone therefore ends
  // normally.
  EXPECT_EQ(agent.destination(), path.end());
  EXPECT_NEAR(agent.remainingDistance(), path.length(), 0.05f);
  EXPECT_TRUE(runUntil(20.0f, [&] { return agent.remainingDistance() < 0.05f; }));
  EXPECT_LT(glm::distance(agent.transform().position(), path.end()), 0.1f);
  EXPECT_EQ(traced("agent_path", "\"status\":\"partial\""), 1);

  NavMeshPath invalid;
  EXPECT_FALSE(nav.calculatePath({40, 0, 0}, {0, 0, 0}, invalid));
  // A path whose calculation failed is refused.
  EXPECT_FALSE(agent.setPath(invalid));
}

// Eight agents start evenly on a circle of radius 10 m, neighbours about 7.7 m apart, and all head
// for its centre.
TEST_F(NavMeshAgentTest, AgentsConvergingOnOnePointKeepApart) {
  constexpr int kCount = 8;
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < kCount; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kCount;
    agents.push_back(&spawnAgent({10 * std::cos(a), 0, 10 * std::sin(a)}));
    ASSERT_TRUE(agents.back()->setDestination({0, 0, 0}));
  }
  float closest = 1e9f;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    world.step(kFrame);
    // Looks at each pair once, in every frame, since agents could pass through each other and be
    // apart again at the end.
    for (int i = 0; i < kCount; ++i)
      for (int j = i + 1; j < kCount; ++j)
        closest =
            std::min(closest, flatDistance(agents[static_cast<std::size_t>(i)]->transform().position(),
                                           agents[static_cast<std::size_t>(j)]->transform().position()));
  }
  // Touching is 1 m apart (two radii of 0.5 m); without avoidance they would all meet at the centre.
  EXPECT_GT(closest, 0.7f);
  // They cannot all stand on the centre, so it is enough that each has come into the group around
  // it.
  for (const NavMeshAgent* agent : agents)
    EXPECT_LT(flatDistance(agent->transform().position(), {0, 0, 0}), 3.0f);
}

// Sets a new destination before every step, as a chaser would. The target moves at 2 m/s for 10 s,
// from z = -10 to z = 10.
TEST_F(NavMeshAgentTest, FollowingATargetThatMovesEachFrameKeepsACompletePath) {
  NavMeshAgent& agent = spawnAgent({-15, 0, 0});
  agent.setStoppingDistance(1.0f);
  glm::vec3 target(0, 0, -10);
  for (int frame = 0; frame < 60 * 10; ++frame) {
    target.z += 2.0f * kFrame;  // the chased walks along z
    ASSERT_TRUE(agent.setDestination(target));
    world.step(kFrame);
  }
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Complete);
  EXPECT_LT(flatDistance(agent.destination(), target), 0.05f);
  // The stopping distance of 1 m plus 0.6 m of slack for trailing a target that keeps moving.
  EXPECT_LT(flatDistance(agent.transform().position(), target), 1.6f);
  EXPECT_EQ(traced("agent_path"), 1) << "one line when the path starts, none per frame";
}

TEST_F(NavMeshAgentTest, TheFactoryMakesAgentsAndCopiesCarryTheSettingsOnly) {
  // The factory knows the component by name only after registration, so this comes before the
  // lookup.
  engine::RegisterNavigationComponents();
  ASSERT_TRUE(engine::ComponentFactory::instance().knows("NavMeshAgent"));
  EXPECT_NE(dynamic_cast<NavMeshAgent*>(engine::ComponentFactory::instance().create("NavMeshAgent").get()),
            nullptr);

  NavMeshAgent& original = spawnAgent({0, 0, 0}, "Enemy");
  original.setSpeed(2.5f);
  original.setStoppingDistance(2.5f);
  ASSERT_TRUE(original.setDestination({10, 0, 0}));
  engine::GameObject& copy =
      world.instantiate(original.gameObject(), glm::vec3(-5, 0, 5), glm::quat(1, 0, 0, 0));
  const NavMeshAgent* clone = copy.getComponent<NavMeshAgent>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->speed(), 2.5f);
  EXPECT_EQ(clone->stoppingDistance(), 2.5f);
  // The original is under way when it is copied. The clone gets its speed and stopping distance
  // but no path, and joins the crowd as an agent of its own.
  EXPECT_FALSE(clone->hasPath());
  EXPECT_TRUE(clone->isOnNavMesh());
  EXPECT_EQ(nav.agentCount(), 2);
  EXPECT_LT(glm::distance(copy.transform().position(), glm::vec3(-5, 0, 5)), 0.1f);
}

TEST_F(NavMeshAgentTest, AnAgentFarFromTheMeshIsOffItAndSaysSo) {
  NavMeshAgent& agent = spawnAgent({0, 10, 0}, "Floater");
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.setDestination({5, 0, 5}));
  run(0.5f);
  EXPECT_EQ(agent.transform().position(), glm::vec3(0, 10, 0));
  // Spawning, a refused destination and half a second of frames together leave a single line.
  EXPECT_EQ(traced("agent_off_mesh", "Floater"), 1);
}

TEST_F(NavMeshAgentTest, DestroyedAgentsLeaveTheCrowd) {
  NavMeshAgent& agent = spawnAgent({0, 0, 0});
  ASSERT_EQ(nav.agentCount(), 1);
  world.destroy(agent.gameObject());
  // The count is read after a step, so the test does not ask that destroy() take the agent out at
  // once.
  world.step(kFrame);
  EXPECT_EQ(nav.agentCount(), 0);
  // Keeps stepping with the agent gone, so that a leftover reference to it would have a chance to
  // show.
  run(0.2f);
}

}  // namespace
