/*
 * Checks how a rigid body and its object's transform follow each other, and how forces,
 * explosions, constraints, sleep and scale act on the body. Most tests build a small scene with
 * the fixture, step it in 0.02 s steps and compare the result with simple motion formulas. The
 * body helper leaves gravity off unless asked, so in many scenes only the push under test moves
 * anything. Two tests build their own worlds instead: one needs objects that exist before the
 * physics world does, the other runs the same scene twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallingBodyIsWrittenBackToItsTransform) {
  engine::GameObject& ball = object("ball", {0.0f, 10.0f, 0.0f});
  engine::Rigidbody& rb = body(ball, false, true);
  sphere(ball, 0.5f);
  step(50);  // 1 s of free fall: about 4.9 m
  // The exact fall is 4.905 m; the tolerance leaves room for the error of moving in fixed steps.
  EXPECT_NEAR(ball.transform().position().y, 10.0f - 4.9f, 0.15f);
  // Compared exactly: the transform has to hold the body's own position, not one computed
  // separately.
  EXPECT_EQ(ball.transform().position(), rb.position());
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
  engine::GameObject& ball = object("ball", {0.0f, 10.0f, 0.0f});
  engine::Rigidbody& rb = body(ball, false);
  sphere(ball, 0.5f);
  rb.setVelocity({1.0f, 0.0f, 0.0f});
  step(10);
  ball.transform().setPosition({50.0f, 3.0f, 0.0f});
  step();
  // The new place plus one step at 1 m/s: 50 + 0.02. The jump itself must not turn into velocity,
  // which the last check confirms.
  EXPECT_NEAR(rb.position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(ball.transform().position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, MovingByHandMovesKinematicBodiesAndStaticColliders) {
  engine::GameObject& gate = object("gate", {0.0f, 0.0f, 5.0f});
  box(gate, {2.0f, 2.0f, 0.2f});
  engine::GameObject& enemy = object("enemy", {0.0f, 0.0f, 10.0f});
  body(enemy, true);
  box(enemy, {1.0f, 2.0f, 0.2f});
  step();
  // The gate has no body and is therefore static, yet moving its transform must move its collider
  // as well.
  gate.transform().setPosition({10.0f, 0.0f, 5.0f});
  enemy.transform().setPosition({0.0f, 0.0f, 3.0f});
  step();
  const auto hit = physics.raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().name(), "enemy");
  // The enemy's front face is at 3 - 0.1 = 2.9; had its collider stayed behind, it would be at
  // 9.9.
  EXPECT_NEAR(hit->distance, 2.9f, 1e-3f);
  // Looks for the gate at its new x = 10, where nothing else stands.
  EXPECT_TRUE(physics.raycast({10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}).has_value());
}

struct ForceCase {
  const char* name;
  engine::ForceMode mode;
  float expectedVelocity;  // of a 2 kg body after one step of (10, 0, 0)
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsItsModeSays) {
  engine::GameObject& crate = object("crate", {0.0f, 0.0f, 0.0f});
  engine::Rigidbody& rb = body(crate, false);
  // With a mass other than 1, the modes that divide by mass give other results than those that
  // ignore it.
  rb.setMass(2.0f);
  box(crate, {1.0f, 1.0f, 1.0f});
  rb.addForce({10.0f, 0.0f, 0.0f}, GetParam().mode);
  step();
  EXPECT_NEAR(rb.velocity().x, GetParam().expectedVelocity, 1e-4f);
  step();
  EXPECT_NEAR(rb.velocity().x, GetParam().expectedVelocity, 1e-4f) << "a force acts for one step only";
}

// Force and Acceleration act over the 0.02 s step, giving 0.1 and 0.2 m/s; Impulse and
// VelocityChange take effect in full, giving 5 and 10 m/s.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", engine::ForceMode::Force, 10.0f / 2.0f * 0.02f},
                      ForceCase{"Acceleration", engine::ForceMode::Acceleration, 10.0f * 0.02f},
                      ForceCase{"Impulse", engine::ForceMode::Impulse, 10.0f / 2.0f},
                      ForceCase{"VelocityChange", engine::ForceMode::VelocityChange, 10.0f}),
    [](const auto& row) { return std::string(row.param.name); });

// Speed is 100 * (1 - distance / 10) for 1 kg, so 2.5 m gives 75, and from 10 m outwards it is 0.
struct ExplosionCase {
  float distance;
  float expectedSpeed;  // of a 1 kg body after an impulse of 100 with radius 10
};

class ExplosionTest : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, PushFallsLinearlyToNothingAtTheRadius) {
  engine::GameObject& piece = object("piece", {GetParam().distance, 0.0f, 0.0f});
  engine::Rigidbody& rb = body(piece, false);
  // The distance counts to the centre of the box and not to its surface: at 10 m the near face is
  // at 9.9, inside the radius, yet the push must be 0.
  box(piece, {0.2f, 0.2f, 0.2f});
  rb.addExplosionForce(100.0f, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, engine::ForceMode::Impulse);
  // Read without a step, so the impulse must show in the velocity at once.
  EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-3f);
  EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Distances, ExplosionTest,
                         ::testing::Values(ExplosionCase{1.0f, 90.0f}, ExplosionCase{2.5f, 75.0f},
                                           ExplosionCase{5.0f, 50.0f}, ExplosionCase{9.0f, 10.0f},
                                           ExplosionCase{10.0f, 0.0f}, ExplosionCase{12.0f, 0.0f}));

TEST_F(RigidbodyTest, UpwardsModifierLiftsThePushAndExplosionsAreTraced) {
  // The trace is reached through static functions and not through the world, so the test opens it
  // before the explosion and closes it at the end.
  engine::Trace::openMemory();
  engine::GameObject& piece = object("piece", {4.0f, 0.0f, 0.0f});
  engine::Rigidbody& rb = body(piece, false);
  box(piece, {0.2f, 0.2f, 0.2f});
  rb.addExplosionForce(100.0f, {0.0f, 0.0f, 0.0f}, 8.0f, 4.0f, engine::ForceMode::Impulse);
  const glm::vec3 v = rb.velocity();
  // Strength follows the true distance: 100 * (1 - 4 / 8) = 50. Measured from the lowered centre,
  // about 5.66 m away, it would be only about 29. The modifier changes the direction alone.
  EXPECT_NEAR(glm::length(v), 50.0f, 1e-3f);
  EXPECT_NEAR(v.x, v.y, 1e-3f);  // pushed from 4 m below the centre: at 45 degrees
  // Stops the test here when nothing was traced, since back() on an empty list is undefined.
  ASSERT_FALSE(engine::Trace::lines().empty());
  EXPECT_NE(engine::Trace::lines().back().find("\"explosion\""), std::string::npos);
  EXPECT_NE(engine::Trace::lines().back().find("\"radius\":8"), std::string::npos);
  engine::Trace::close();
}

enum class Wake { Force, Velocity, WakeUp };

class SleepTest : public PhysicsTest, public ::testing::WithParamInterface<Wake> {};

TEST_P(SleepTest, RestingBodySleepsAndWakesWhenDisturbed) {
  floor();
  // Starts exactly on the floor, half its height above y = 0, so there is no fall to settle from.
  engine::GameObject& crate = object("crate", {0.0f, 0.5f, 0.0f});
  engine::Rigidbody& rb = body(crate, false, true);
  box(crate, {1.0f, 1.0f, 1.0f});
  step(200);
  // Must hold before the switch, or the final check would pass without anything having woken the
  // body.
  ASSERT_TRUE(rb.isSleeping());
  switch (GetParam()) {
    case Wake::Force:
      // Far less than the crate's weight, so it could not lift it, but it must still wake it.
      rb.addForce({0.0f, 1.0f, 0.0f});
      break;
    case Wake::Velocity:
      rb.setVelocity({0.0f, 0.1f, 0.0f});
      break;
    case Wake::WakeUp:
      rb.wakeUp();
      break;
  }
  // No step is taken after the disturbance: the call itself has to wake the body.
  EXPECT_FALSE(rb.isSleeping());
}

INSTANTIATE_TEST_SUITE_P(Ways, SleepTest, ::testing::Values(Wake::Force, Wake::Velocity, Wake::WakeUp));

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesUntilItTurnsDynamic) {
  engine::GameObject& enemy = object("enemy", {0.0f, 5.0f, 0.0f});
  engine::Rigidbody& rb = body(enemy, true, true);
  enemy.addComponent<engine::CapsuleCollider>();
  rb.addForce({0.0f, 0.0f, 1000.0f}, engine::ForceMode::Impulse);
  step(10);
  // Exact equality: neither gravity, which is on for this body, nor the impulse may move it at
  // all.
  EXPECT_EQ(enemy.transform().position(), glm::vec3(0.0f, 5.0f, 0.0f));

  rb.setIsKinematic(false);
  rb.addForce({0.0f, 0.0f, 10.0f}, engine::ForceMode::VelocityChange);
  step(10);
  EXPECT_LT(enemy.transform().position().y, 4.9f);
  // 10 m/s for 0.2 s is 2 m. Had the earlier impulse been stored up while the body was kinematic,
  // it would have gone much further.
  EXPECT_NEAR(enemy.transform().position().z, 2.0f, 0.05f);
}

TEST_F(RigidbodyTest, MovePositionSweepsAKinematicBodyThatPushesDynamicOnes) {
  engine::GameObject& pusher = object("pusher", {0.0f, 0.0f, 0.0f});
  engine::Rigidbody& rb = body(pusher, true);
  box(pusher, {1.0f, 1.0f, 1.0f});
  // The ball's near side is at x = 0.7 and the pusher's face at 0.5, so the first two moves of 0.1
  // m only close the gap.
  engine::GameObject& ball = object("ball", {1.2f, 0.0f, 0.0f});
  engine::Rigidbody& ballBody = body(ball, false);
  sphere(ball, 0.5f);
  for (int k = 1; k <= 10; ++k) {
    rb.movePosition({0.1f * static_cast<float>(k), 0.0f, 0.0f});
    step();
    // Each target must be reached in full by the very next step.
    EXPECT_NEAR(pusher.transform().position().x, 0.1f * static_cast<float>(k), 1e-6f);
  }
  // 0.1 m in 0.02 s is 5 m/s: the swept body has a velocity taken from its motion, though none was
  // ever set.
  EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-3f);
  EXPECT_GT(ballBody.velocity().x, 1.0f);
  EXPECT_GT(ball.transform().position().x, 1.2f);
}

TEST_F(RigidbodyTest, FrozenRotationDoesNotTurn) {
  engine::GameObject& crate = object("crate", {0.0f, 0.0f, 0.0f});
  engine::Rigidbody& rb = body(crate, false);
  box(crate, {1.0f, 1.0f, 1.0f});
  rb.setConstraints(engine::RigidbodyConstraints::FreezeRotation |
                    engine::RigidbodyConstraints::FreezePositionY);
  step();
  rb.addRelativeTorque({5.0f, 5.0f, 5.0f}, engine::ForceMode::Impulse);
  // Gravity is off, so the upward part of this push is what tests the frozen y. Along x it is free
  // and travels about 0.1 m in the five steps.
  rb.addForce({1.0f, 1.0f, 0.0f}, engine::ForceMode::VelocityChange);
  step(5);
  EXPECT_EQ(crate.transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(crate.transform().position().y, 0.0f);
  EXPECT_GT(crate.transform().position().x, 0.05f);
}

TEST_F(RigidbodyTest, ScaleOfTheObjectScalesItsCollider) {
  engine::GameObject& crate = object("crate", {0.0f, 0.0f, 0.0f});
  crate.transform().setLocalScale({2.0f, 3.0f, 2.0f});
  box(crate, {1.0f, 1.0f, 1.0f});
  step();
  const auto hit = physics.raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
  ASSERT_TRUE(hit.has_value());
  // A height of 1 scaled by 3 has its top at 1.5; after the second scaling it is back at 0.5.
  EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
  crate.transform().setLocalScale({2.0f, 1.0f, 2.0f});
  step();
  EXPECT_NEAR(physics.raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})->point.y, 0.5f, 1e-3f);
}

TEST_F(RigidbodyTest, ReparentingKeepsTheWorldPose) {
  engine::GameObject& bubble = object("bubble", {3.0f, 2.0f, 0.0f});
  bubble.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  body(bubble, true);
  sphere(bubble, 2.0f, true);
  engine::GameObject& enemy = object("enemy", {3.0f, 1.0f, 1.0f});
  body(enemy, true);
  enemy.addComponent<engine::CapsuleCollider>();
  step();
  // The bubble is turned by 90 degrees, so the enemy's local position must be recomputed here;
  // keeping its numbers as they were would make it jump.
  enemy.transform().setParent(&bubble.transform());
  step();
  bubble.transform().setPosition({3.0f, 5.0f, 0.0f});
  step();
  // The bubble rose by 3 m, so its child goes from y = 1 to y = 4 and keeps its x and z.
  EXPECT_NEAR(glm::length(enemy.transform().position() - glm::vec3(3.0f, 4.0f, 1.0f)), 0.0f, 1e-4f);
  // On its way to the enemy the ray enters the bubble's sphere at about z = -1.7, so a plain
  // raycast has to skip triggers.
  const auto hit = physics.raycast({3.0f, 4.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().name(), "enemy");
}

// Builds the scene by hand because the fixture creates its physics world before there are any
// objects, and the reverse order is what matters here.
TEST(PhysicsWorldStartTest, TakesInTheBodiesAndCollidersAlreadyInItsWorld) {
  engine::World world;
  engine::GameObject& ground = world.createGameObject("ground");
  ground.transform().setPosition({0.0f, -0.5f, 0.0f});
  ground.addComponent<engine::BoxCollider>().setSize({10.0f, 1.0f, 10.0f});
  engine::GameObject& crate = world.createGameObject("crate");
  crate.transform().setPosition({0.0f, 2.0f, 0.0f});
  crate.addComponent<engine::Rigidbody>();
  crate.addComponent<engine::BoxCollider>();
  engine::GameObject& hidden = world.createGameObject("hidden");
  hidden.addComponent<engine::SphereCollider>();
  hidden.setActive(false);

  engine::PhysicsWorld physics(world);
  EXPECT_EQ(physics.bodyCount(), 1);
  // The ground and the crate; the hidden sphere is inactive and does not count until it is
  // switched on below, which needs no step.
  EXPECT_EQ(physics.colliderCount(), 2);
  for (int i = 0; i < 100; ++i) world.step(0.02f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
  hidden.setActive(true);
  EXPECT_EQ(physics.colliderCount(), 3);
}

// Two fresh worlds run the same tumbling pile of boxes one after the other. The poses are compared
// bit for bit in the order roots() gives, so a change in that order or the slightest difference in
// the arithmetic fails the test.
TEST_F(RigidbodyTest, SameSceneGivesTheSamePosesEveryRun) {
  auto run = [](std::vector<glm::vec3>& poses) {
    engine::World w;
    engine::PhysicsWorld p(w);
    engine::GameObject& ground = w.createGameObject("ground");
    ground.transform().setPosition({0.0f, -0.5f, 0.0f});
    ground.addComponent<engine::BoxCollider>().setSize({20.0f, 1.0f, 20.0f});
    for (int i = 0; i < 12; ++i) {
      engine::GameObject& piece = w.createGameObject("piece");
      // Three columns only 0.3 m apart for boxes 0.8 m wide, each box tilted more than the last,
      // so they knock into each other as they fall.
      piece.transform().setPosition(
          {0.3f * static_cast<float>(i % 3), 0.6f + 0.9f * static_cast<float>(i), 0.1f});
      piece.transform().setEulerAngles({7.0f * static_cast<float>(i), 11.0f, 0.0f});
      piece.addComponent<engine::Rigidbody>();
      piece.addComponent<engine::BoxCollider>().setSize({0.8f, 0.8f, 0.8f});
      poses.push_back({});
    }
    for (int s = 0; s < 120; ++s) w.step(0.02f);
    std::vector<engine::GameObject*> roots;
    w.roots(roots);
    poses.clear();
    for (engine::GameObject* o : roots) poses.push_back(o->transform().position());
  };
  std::vector<glm::vec3> first;
  std::vector<glm::vec3> second;
  run(first);
  run(second);
  EXPECT_EQ(first, second);
}

}  // namespace
