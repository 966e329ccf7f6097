/*
 * Checks where a position constraint puts its object while its sources move, vanish or are
 * ignored. One world runs through the whole test, so each stage starts from the position the stage
 * before it left. The tween manager is added to that world so that a source can move within the
 * step whose result is checked.
 */
#include "engine/animation/PositionConstraint.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f;

bool Near(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(a, b) < 1e-4f;
}

TEST(PositionConstraintTest, FollowsTheMeanOfItsLiveSourcesAfterTheirTweensAndStaysPutWithoutOne) {
  engine::World world;
  engine::TweenManager tweens;
  world.addSystem(engine::FramePhase::Tweens, tweens);
  engine::GameObject& left = world.createGameObject("Left");
  engine::GameObject& right = world.createGameObject("Right");
  left.transform().setPosition({-2.0f, 0.0f, 0.0f});
  right.transform().setPosition({4.0f, 2.0f, 0.0f});
  engine::GameObject& follower = world.createGameObject("Follower");
  follower.transform().setEulerAngles({0.0f, 30.0f, 0.0f});
  auto& constraint = follower.addComponent<engine::PositionConstraint>();
  constraint.translationOffset = {0.0f, 1.0f, 0.0f};
  constraint.setSource(1, right.transform());
  ASSERT_EQ(constraint.sources.size(), 2u);
  EXPECT_FALSE(constraint.sources[0]) << "slots before the one set stay empty";
  constraint.setSource(0, left.transform());

  // The tween lasts one frame and ends in the next step. The mean of (-2, 0, 0) and (6, 2, 0) is
  // (2, 1, 0), and the offset lifts it to (2, 2, 0); the source's old place would give x = 1.
  tweens.moveTo(right.transform(), {6.0f, 2.0f, 0.0f}, kFrame);
  world.step(kFrame);
  EXPECT_TRUE(Near(follower.transform().position(), {2.0f, 2.0f, 0.0f})) << "the tween's end this frame";
  EXPECT_NEAR(follower.transform().eulerAngles().y, 30.0f, 1e-3f) << "its rotation is its own";

  world.destroy(right);
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_TRUE(Near(follower.transform().position(), {-2.0f, 1.0f, 0.0f})) << "a source gone counts no more";

  constraint.constraintActive = false;
  // A constraint still at work would take the follower to (-5, 1, 0).
  left.transform().setPosition({-5.0f, 0.0f, 0.0f});
  world.step(kFrame);
  EXPECT_TRUE(Near(follower.transform().position(), {-2.0f, 1.0f, 0.0f})) << "switched off";

  world.destroy(left);
  world.step(kFrame);
  constraint.constraintActive = true;
  world.step(kFrame);
  EXPECT_TRUE(Near(follower.transform().position(), {-2.0f, 1.0f, 0.0f})) << "no source: it stays";
  world.quit();
  // The manager is declared after the world and so destroyed before it, which is why it is taken
  // out first.
  world.removeSystem(tweens);
}

}  // namespace
