#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NavigationFixture.h"
#include "engine/navigation/NavMeshPath.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

class NavMeshAllocationTest : public NavigationFixture {};

TEST_F(NavMeshAllocationTest, SteadyWalkingRetargetingAndPathQueriesAllocateNothing) {
  engine::Trace::close();  // trace lines are text; the game runs without them
  ASSERT_TRUE(nav.build(field()));
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < 24; ++i)
    agents.push_back(
        &spawnAgent({-15.0f + 1.3f * static_cast<float>(i), 0, 15.0f - static_cast<float>(i % 3)}));
  engine::NavMeshPath path;
  int frame = 0;
  const auto play = [&](int frames) {
    for (int f = 0; f < frames; ++f, ++frame) {
      const float t = static_cast<float>(frame) * kFrame;
      // The chased point sways every frame; every 3 s it jumps to the other side of the field.
      const float side = (frame / 180) % 2 == 0 ? -12.0f : 12.0f;
      const glm::vec3 target(3.0f * std::sin(t), 0, side);
      for (engine::NavMeshAgent* agent : agents) agent->setDestination(target);
      nav.calculatePath({0, 0, 0}, target, path);
      world.step(kFrame);
    }
  };
  play(60);
  const AllocationCounter counter;
  play(600);
  EXPECT_EQ(counter.count(), 0);
}

}  // namespace
