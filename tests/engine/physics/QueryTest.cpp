/*
 * Checks the ray and sphere-overlap queries of the physics world against small scenes whose
 * answers can be worked out by hand. Each test builds its objects with the PhysicsTest helpers,
 * queries them, and compares colliders by name, by pointer or by distance. Two parameterised
 * suites run one scene under several trigger and layer settings, while the other tests cover ray
 * length, compound bodies, full buffers and exact shapes. Some tests query without stepping first,
 * so colliders must be found as soon as they are created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using engine::QueryTriggers;
using physics_test::PhysicsTest;

using QueryTest = PhysicsTest;

// One row of the ray test: how to treat triggers, and which object the ray must then report at
// what distance.
struct RayCase {
  const char* name;
  QueryTriggers triggers;
  const char* expectedHit;
  float expectedDistance;
};

class RayTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// A trigger box at x = 2 stands in front of a solid one at x = 5.
TEST_P(RayTriggerTest, HitsTriggersOnlyWhenAsked) {
  // Both boxes are 1 wide, so their near faces lie half a unit before their centres: the zone's at
  // x = 1.5, the wall's at x = 4.5.
  box(object("zone", {2.0f, 0.0f, 0.0f}), {1.0f, 1.0f, 1.0f}, true);
  box(object("wall", {5.0f, 0.0f, 0.0f}), {1.0f, 1.0f, 1.0f});
  const auto hit = physics.raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, engine::Layers::kAll,
                                   GetParam().triggers);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().name(), GetParam().expectedHit);
  EXPECT_NEAR(hit->distance, GetParam().expectedDistance, 1e-4f);
  // The ray starts at the origin and runs along +x, so the x of the hit point equals the distance.
  // The normal points back towards the start.
  EXPECT_NEAR(hit->point.x, GetParam().expectedDistance, 1e-4f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Triggers, RayTriggerTest,
                         ::testing::Values(RayCase{"Ignore", QueryTriggers::Ignore, "wall", 4.5f},
                                           RayCase{"Collide", QueryTriggers::Collide, "zone", 1.5f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(QueryTest, RayFindsTheNearestColliderOnTheMaskedLayersWithinItsLength) {
  engine::GameObject& near = object("near", {0.0f, 0.0f, 3.0f});
  near.setLayer(3);
  box(near, {1.0f, 1.0f, 1.0f});
  box(object("far", {0.0f, 0.0f, 8.0f}), {1.0f, 1.0f, 1.0f});
  const glm::vec3 origin(0.0f);
  const glm::vec3 forward(0.0f, 0.0f, 2.0f);  // any length

  EXPECT_EQ(physics.raycast(origin, forward)->collider->gameObject().name(), "near");
  // With layer 3 masked out, the ray must pass through the near box and go on to the far one,
  // whose front face is at 8 - 0.5 = 7.5. That distance is in world units, not in multiples of the
  // direction, which would give 3.75.
  const auto skipped = physics.raycast(origin, forward, 100.0f, ~engine::Layers::bit(3));
  ASSERT_TRUE(skipped.has_value());
  EXPECT_EQ(skipped->collider->gameObject().name(), "far");
  EXPECT_NEAR(skipped->distance, 7.5f, 1e-4f);
  // The near face is at z = 2.5, beyond a length of 2. If the direction's own length of 2
  // stretched the ray to 4, this would hit.
  EXPECT_FALSE(physics.raycast(origin, forward, 2.0f).has_value());
  EXPECT_FALSE(physics.raycast(origin, -forward).has_value());
}

TEST_F(QueryTest, RayNamesThePartOfACompoundBodyItHits) {
  engine::GameObject& enemy = object("enemy", {0.0f, 0.0f, 5.0f});
  engine::Rigidbody& rb = body(enemy, true);
  box(enemy, {1.0f, 1.0f, 1.0f});
  engine::GameObject& shield = world.createGameObject("shield", &enemy.transform());
  // Puts the shield at z = 5 - 1 = 4. At 0.2 thick its front face is at 3.9, ahead of the enemy's
  // own at 4.5. It has no Rigidbody of its own, so the hit must report the enemy's.
  shield.transform().setLocalPosition({0.0f, 0.0f, -1.0f});
  box(shield, {1.0f, 1.0f, 0.2f});
  const auto hit = physics.raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().name(), "shield");
  EXPECT_EQ(hit->rigidbody(), &rb);
  EXPECT_NEAR(hit->distance, 3.9f, 1e-4f);
  // Comes down from above at z = 5, where the shield, which spans z = 3.9 to 4.1, is out of the
  // way, so the same body now answers with its other collider.
  const auto body = physics.raycast({0.0f, 2.0f, 5.0f}, {0.0f, -1.0f, 0.0f});
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->collider->gameObject().name(), "enemy");
}

TEST_F(QueryTest, OverlapWritesAtMostItsCapacityOfDistinctCollidersAndAllocatesNothing) {
  for (int i = 0; i < 10; ++i) sphere(object("rock", {static_cast<float>(i), 0.0f, 0.0f}), 0.4f);
  engine::GameObject& enemy = object("enemy", {0.0f, 0.0f, 2.0f});
  body(enemy, true);
  sphere(enemy, 0.5f);
  engine::GameObject& arm = world.createGameObject("arm", &enemy.transform());
  arm.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
  sphere(arm, 0.5f);
  step();

  std::array<engine::Collider*, 16> all{};
  // Ten rocks, the enemy and its arm make 12 colliders, all within the radius. The set compares
  // pointers because the rocks share one name; a collider reported twice would make it smaller
  // than 12.
  EXPECT_EQ(physics.overlapSphereNonAlloc({4.5f, 0.0f, 0.0f}, 20.0f, all.data(), 16), 12);
  EXPECT_EQ(std::set<engine::Collider*>(all.begin(), all.begin() + 12).size(), 12u);

  std::array<engine::Collider*, 8> buffer{};
  // An address that cannot belong to a collider, used only for comparison and never dereferenced.
  // Slots that still hold it after the query were not written, which shows both a gap in the first
  // five and a write past the capacity.
  engine::Collider* const sentinel = reinterpret_cast<engine::Collider*>(&buffer);
  buffer.fill(sentinel);
  // Created after the scene and the buffers are set up, so that only the query stands between it
  // and the check.
  AllocationCounter counter;
  const int count = physics.overlapSphereNonAlloc({4.5f, 0.0f, 0.0f}, 20.0f, buffer.data(), 5);
  EXPECT_EQ(counter.count(), 0);
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(std::none_of(buffer.begin(), buffer.begin() + 5, [&](auto* c) { return c == sentinel; }));
  EXPECT_TRUE(std::all_of(buffer.begin() + 5, buffer.end(), [&](auto* c) { return c == sentinel; }));
}

// A query stops at a full buffer: what it holds then is where the whole query's answer begins,
// whether the cut falls between objects or between the parts of one body, and a trigger or a
// masked-out collider before the cut takes no room.
TEST_F(QueryTest, AFullBufferHoldsTheBeginningOfTheWholeAnswer) {
  for (int i = 0; i < 8; ++i) sphere(object("rock", {static_cast<float>(i), 0.0f, 0.0f}), 0.4f);
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& enemy = object("enemy", {static_cast<float>(2 * i), 0.0f, 2.0f});
    body(enemy, true);
    sphere(enemy, 0.5f);
    engine::GameObject& arm = world.createGameObject("arm", &enemy.transform());
    arm.transform().setLocalPosition({0.5f, 0.0f, 0.0f});
    sphere(arm, 0.3f);
  }
  sphere(object("zone", {3.0f, 0.0f, 1.0f}), 1.0f, true);
  engine::GameObject& decor = object("decor", {4.0f, 0.0f, 1.0f});
  decor.setLayer(9);
  sphere(decor, 0.4f);
  step();

  const glm::vec3 centre(3.5f, 0.0f, 1.0f);
  const std::uint32_t mask = ~engine::Layers::bit(9);
  std::array<engine::Collider*, 32> whole{};
  const int all = physics.overlapSphereNonAlloc(centre, 20.0f, whole.data(), 32, mask);
  // Eight rocks and three enemies with one arm each give 8 + 3 * 2 = 14. The zone is left out as a
  // trigger, since the query does not ask for triggers, and the decor by the mask.
  ASSERT_EQ(all, 14);
  // Trying every capacity puts the cut at each possible place in turn, so it also falls between an
  // enemy and its arm.
  for (int capacity = 1; capacity <= all; ++capacity) {
    SCOPED_TRACE(capacity);
    std::array<engine::Collider*, 32> part{};
    ASSERT_EQ(physics.overlapSphereNonAlloc(centre, 20.0f, part.data(), capacity, mask), capacity);
    // Compares element by element, so the shorter query must return the same colliders in the same
    // order, not just some of the 14.
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + capacity, whole.begin()));
  }
}

TEST_F(QueryTest, OverlapTestsTheShapeNotItsBounds) {
  // The crate reaches 1 unit from its centre, so the point of it nearest to (1.6, 1.6, 0) is (1,
  // 1, 0), at sqrt(0.6² + 0.6²), about 0.849. A radius of 0.7 falls short of it and 0.9 reaches
  // it.
  box(object("crate", {0.0f, 0.0f, 0.0f}), {2.0f, 2.0f, 2.0f});
  std::array<engine::Collider*, 2> found{};
  // Inside the crate's bounding box grown by the radius, but 0.85 m from its corner.
  EXPECT_EQ(physics.overlapSphereNonAlloc({1.6f, 1.6f, 0.0f}, 0.7f, found.data(), 2), 0);
  EXPECT_EQ(physics.overlapSphereNonAlloc({1.6f, 1.6f, 0.0f}, 0.9f, found.data(), 2), 1);
}

// One row of the filter test. The expected names must be in alphabetical order, because the test
// sorts what it finds before comparing.
struct OverlapCase {
  const char* name;
  std::uint32_t mask;
  QueryTriggers triggers;
  std::vector<std::string> expected;
};

class OverlapFilterTest : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapFilterTest, KeepsTheLayersOfTheMaskAndTriggersOnlyWhenAsked) {
  // The three spheres have their centres 1 unit from the origin and a radius of 0.5, so the query
  // sphere of radius 1 overlaps them all, and only the mask and the trigger setting decide what is
  // kept.
  sphere(object("enemy", {1.0f, 0.0f, 0.0f}), 0.5f);
  engine::GameObject& decor = object("decor", {-1.0f, 0.0f, 0.0f});
  decor.setLayer(9);
  sphere(decor, 0.5f);
  sphere(object("zone", {0.0f, 1.0f, 0.0f}), 0.5f, true);
  std::array<engine::Collider*, 8> found{};
  const int count = physics.overlapSphereNonAlloc({0.0f, 0.0f, 0.0f}, 1.0f, found.data(), 8, GetParam().mask,
                                                  GetParam().triggers);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(found[static_cast<std::size_t>(i)]->gameObject().name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, GetParam().expected);
}

// The last row also shows that the mask applies to triggers: they are asked for, yet the zone is
// not on layer 9 and stays out.
INSTANTIATE_TEST_SUITE_P(
    Filters, OverlapFilterTest,
    ::testing::Values(
        OverlapCase{"All", engine::Layers::kAll, QueryTriggers::Ignore, {"decor", "enemy"}},
        OverlapCase{
            "AllWithTriggers", engine::Layers::kAll, QueryTriggers::Collide, {"decor", "enemy", "zone"}},
        OverlapCase{"AllButDecors", ~engine::Layers::bit(9), QueryTriggers::Collide, {"enemy", "zone"}},
        OverlapCase{"DecorsOnly", engine::Layers::bit(9), QueryTriggers::Collide, {"decor"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
