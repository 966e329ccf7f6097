/*
 * Builds the navigation mesh from physics colliders and lets an agent move a physics body. Boxes
 * placed under a level object are turned into a mesh, which is then probed with small samples to
 * see which boxes counted as ground, as obstacles or not at all. The second test steps navigation
 * and physics in one world and checks that a kinematic body keeps up with its agent.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "NavigationFixture.h"
#include "engine/core/Layers.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;

class NavMeshPhysicsTest : public NavigationFixture {
 protected:
  static constexpr int kDecorLayer = 9;

  // Positions are box centres and sizes are full extents, so a floor 0.5 m thick centred at y =
  // -0.25 has its top at y = 0.
  BoxCollider& box(const char* name, GameObject* parent, const glm::vec3& center, const glm::vec3& size) {
    GameObject& o = world.createGameObject(name, parent != nullptr ? &parent->transform() : nullptr);
    o.transform().setPosition(center);
    BoxCollider& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    return c;
  }

  // A member of the derived class, so it is made after the fixture's world and destroyed before
  // it.
  engine::PhysicsWorld physics{world};
};

// Each box differs from a plain solid collider in one respect, and each has a sample of its own
// below.
TEST_F(NavMeshPhysicsTest, BuildsFromTheSolidStaticCollidersUnderTheRootOnly) {
  GameObject& level = world.createGameObject("Level");
  box("Floor", &level, {0, -0.25f, 0}, {20, 0.5f, 20});
  box("Wall", &level, {0, 1, 0}, {12, 2, 1});  // across the middle, 2 m tall
  box("Sensor", &level, {0, 0.5f, -7}, {4, 1, 4}).setIsTrigger(true);
  box("Decor", &level, {6, 0.5f, -7}, {3, 1, 3}).gameObject().setLayer(kDecorLayer);
  box("Elsewhere", nullptr, {40, -0.25f, 0}, {10, 0.5f, 10});
  BoxCollider& crate = box("Crate", &level, {-6, 0.5f, -7}, {2, 1, 2});
  crate.gameObject().addComponent<engine::Rigidbody>();

  ASSERT_TRUE(nav.buildFromStaticGeometry(level, engine::Layers::kAll & ~engine::Layers::bit(kDecorLayer)));

  EXPECT_TRUE(nav.samplePosition({5, 0, 5}, 0.2f).has_value()) << "the floor";
  // Taken at the top of the wall, with the floor 2 m below and out of the sample's reach.
  EXPECT_FALSE(nav.samplePosition({0, 2, 0}, 0.5f).has_value()) << "the wall is solid, not a path";
  // The middle of the box's footprint is 2 m from its nearest side, so with a reach of 0.2 m this
  // fails if the trigger had cut a hole in the mesh. The decor and crate samples work the same
  // way.
  EXPECT_TRUE(nav.samplePosition({0, 0, -7}, 0.2f).has_value()) << "a trigger is no obstacle";
  EXPECT_FALSE(nav.samplePosition({0, 1, -7}, 0.3f).has_value()) << "nor ground";
  EXPECT_TRUE(nav.samplePosition({6, 0, -7}, 0.2f).has_value()) << "the masked layer is left out";
  EXPECT_TRUE(nav.samplePosition({-6, 0, -7}, 0.2f).has_value()) << "a body is not level geometry";
  EXPECT_FALSE(nav.samplePosition({40, 0, 0}, 1.0f).has_value()) << "not under the root";

  NavMeshPath path;
  ASSERT_TRUE(nav.calculatePath({0, 0, -4}, {0, 0, 4}, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Complete);
  // Straight through would be 8 m. The wall reaches x = 6 on both sides, so even a path touching
  // its corners is about 14.9 m long.
  EXPECT_GT(path.length(), 12.0f) << "around the wall";
}

TEST_F(NavMeshPhysicsTest, AKinematicBodyFollowsItsAgent) {
  GameObject& level = world.createGameObject("Level");
  box("Floor", &level, {0, -0.25f, 0}, {40, 0.5f, 40});
  ASSERT_TRUE(nav.buildFromStaticGeometry(level));

  engine::NavMeshAgent& agent = spawnAgent({-10, 0, 0}, "Enemy");
  agent.gameObject().addComponent<BoxCollider>().setCenter({0, 0.9f, 0});
  auto& body = agent.gameObject().addComponent<engine::Rigidbody>();
  // A kinematic body is not moved by gravity or contacts, which leaves the agent in charge of
  // where it goes.
  body.setIsKinematic(true);
  ASSERT_TRUE(agent.setDestination({10, 0, 3}));
  for (int frame = 0; frame < 60 * 4; ++frame) {
    world.step(kFrame);
    ASSERT_LT(glm::distance(body.position(), agent.transform().position()), 0.1f) << "frame " << frame;
  }
  EXPECT_TRUE(runUntil(6.0f, [&] { return agent.remainingDistance() < 0.05f; }));
  // A few more frames let the body settle on the agent's last position.
  run(0.1f);
  EXPECT_LT(glm::distance(body.position(), glm::vec3(10, 0, 3)), 0.1f);
}

}  // namespace
