/*
 * Checks the transform arithmetic and the hierarchy operations on small scenes whose results can
 * be worked out by hand. A World creates the objects, the tests set local poses or parents, and
 * then read back world poses, child order or parent links. The rotation test needs no world, as
 * the Euler conversions are static. Vectors are compared through expectNear, because rotations
 * leave small float errors.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"

namespace {

using engine::Transform;

// Compares per component, so a failure names the axis that is off; eps is an absolute tolerance.
void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, WorldPoseComposesThroughParents) {
  engine::World world;
  Transform& parent = world.createGameObject("p").transform();
  Transform& child = world.createGameObject("c", &parent).transform();
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalEulerAngles({0, 90, 0});
  parent.setLocalScale({2, 2, 2});
  child.setLocalPosition({0, 0, 1});
  // The child's offset (0,0,1) is scaled to (0,0,2), turned by yaw 90 to (2,0,0), then moved by
  // (10,0,0) to (12,0,0).
  expectNear(child.position(), {12, 0, 0});
  expectNear(child.forward(), {1, 0, 0});
  expectNear(child.inverseTransformPoint(child.position()), {0, 0, 0});
  expectNear(child.lossyScale(), {2, 2, 2});
}

TEST(TransformTest, ReparentKeepsOrResetsWorldPose) {
  engine::World world;
  Transform& a = world.createGameObject("a").transform();
  Transform& b = world.createGameObject("b").transform();
  Transform& o = world.createGameObject("o").transform();
  a.setLocalPosition({5, 0, 0});
  a.setLocalEulerAngles({0, 180, 0});
  o.setLocalPosition({1, 2, 3});

  o.setParent(&a, true);
  expectNear(o.position(), {1, 2, 3});
  // Relative to a, the offset is (1,2,3) - (5,0,0) = (-4,2,3); undoing the 180 degree yaw flips x
  // and z, which gives (4,2,-3).
  expectNear(o.localPosition(), {4, 2, -3});

  // With false the local pose is kept and the world pose may jump. b sits at the origin without
  // rotation, so local and world position come out equal.
  o.setParent(&b, false);
  expectNear(o.localPosition(), {4, 2, -3});
  expectNear(o.position(), {4, 2, -3});
}

TEST(TransformTest, SiblingIndexOrdersChildren) {
  engine::World world;
  Transform& p = world.createGameObject("p").transform();
  for (const char* n : {"s0", "s1", "s2"}) world.createGameObject(n, &p);
  // Moving s2 to the front gives s2, s0, s1. Making it last again restores s0, s1, s2, which is
  // why s1 is child 1 below.
  p.child(2).setSiblingIndex(0);
  EXPECT_EQ(p.child(0).gameObject().name(), "s2");
  EXPECT_EQ(p.child(1).gameObject().name(), "s0");
  EXPECT_EQ(p.child(0).siblingIndex(), 0u);
  p.child(0).setAsLastSibling();
  EXPECT_EQ(p.child(2).gameObject().name(), "s2");
  EXPECT_EQ(p.find("s1"), &p.child(1));
  world.createGameObject("deep", &p.child(1));
  EXPECT_NE(p.find("s1/deep"), nullptr);
  EXPECT_EQ(p.find("s1/missing"), nullptr);
}

TEST(TransformTest, ReparentUnderOwnDescendantIsRefused) {
  engine::World world;
  Transform& a = world.createGameObject("a").transform();
  Transform& b = world.createGameObject("b", &a).transform();
  // Accepting this would close a loop, a under b under a, so both links have to stay as they were.
  a.setParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

TEST(TransformTest, EulerRoundTripsAndFollowsZxyOrder) {
  const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 200, 350}, {80, 10, 20}};
  for (const glm::vec3& e : cases) {
    const glm::quat q = Transform::fromEuler(e);
    const glm::quat back = Transform::fromEuler(Transform::toEuler(q));
    // The quaternions q and -q are the same rotation, so the absolute dot product is compared with
    // 1. Comparing angles would fail where two Euler triples describe one rotation.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
  // Yaw 90 turns forward (+z) to +x; pitch 90 turns forward down (-y).
  expectNear(Transform::fromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  expectNear(Transform::fromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
}

TEST(TransformTest, LookAtPointsForwardAtTarget) {
  engine::World world;
  Transform& t = world.createGameObject("t").transform();
  t.setPosition({1, 0, 1});
  // The target differs from the position by (0,0,-10), so forward must be -z, with up left at +y.
  t.lookAt({1, 0, -9});
  expectNear(t.forward(), {0, 0, -1});
  expectNear(t.up(), {0, 1, 0});
}

}  // namespace
