/*
 * Checks that a fixed joint carries a dynamic body along with a moving kinematic one and lets go
 * of it when the link ends. SetUp builds the pair before each test; the tests then move, destroy
 * or switch off one side of the link and read where the kunai is. There is no floor, so a released
 * kunai simply falls.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/FixedJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

class JointTest : public PhysicsTest {
 protected:
  // A falling kunai stuck on a kinematic enemy 0.8 m in front of it.
  void SetUp() override {
    engine::GameObject& e = object("enemy", {0.0f, 2.0f, 0.0f});
    enemyBody = &body(e, true);
    box(e, {1.0f, 2.0f, 1.0f});
    enemy = &e;
    engine::GameObject& k = object("kunai", {0.0f, 2.0f, -0.8f});
    kunaiBody = &body(k, false, true);
    // Reaches from z = -1.0 to -0.6, which leaves 0.1 m to the enemy's box, so the joint holds it
    // and not a contact.
    box(k, {0.05f, 0.05f, 0.4f});
    kunai = &k;
    joint = &k.addComponent<engine::FixedJoint>();
    joint->setConnectedBody(enemyBody);
  }

  engine::GameObject* enemy = nullptr;
  engine::GameObject* kunai = nullptr;
  engine::Rigidbody* enemyBody = nullptr;
  engine::Rigidbody* kunaiBody = nullptr;
  engine::FixedJoint* joint = nullptr;
};

TEST_F(JointTest, HoldsTheKunaiOnTheMovingBody) {
  for (int k = 1; k <= 50; ++k) {
    enemyBody->movePosition({0.04f * static_cast<float>(k), 2.0f, 0.0f});
    step();
  }
  EXPECT_TRUE(joint->isHolding());
  const glm::vec3 offset = kunai->transform().position() - enemy->transform().position();
  EXPECT_NEAR(glm::length(offset - glm::vec3(0.0f, 0.0f, -0.8f)), 0.0f, 0.02f);
}

TEST_F(JointTest, DestroyedConnectedBodyLeavesNoConnectionAndTheKunaiFalls) {
  step(5);
  ASSERT_TRUE(joint->isHolding());
  world.destroy(*enemy);
  step();
  EXPECT_EQ(joint->connectedBody(), nullptr);
  EXPECT_FALSE(joint->isHolding());
  const float y = kunai->transform().position().y;
  // 0.5 s of free fall is about 1.2 m, enough to clear the 1 m asked for below.
  step(25);
  EXPECT_LT(kunai->transform().position().y, y - 1.0f);
}

TEST_F(JointTest, DisabledJointLetsGo) {
  step(5);
  joint->setEnabled(false);
  EXPECT_FALSE(joint->isHolding());
  step(25);
  EXPECT_LT(kunai->transform().position().y, 1.0f);
  // Unlike destroying the enemy, disabling the joint keeps the connection on record.
  EXPECT_EQ(joint->connectedBody(), enemyBody);
}

}  // namespace
