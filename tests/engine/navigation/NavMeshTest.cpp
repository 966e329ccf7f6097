/*
 * Tests the mesh itself: building it, finding the nearest point on it and calculating paths over
 * it. Geometry is either a ready-made set of platforms or pads and ramps put together in the test,
 * and nav is queried after the build. Parameterised cases cover which slopes and steps join two
 * areas and how far a sample reaches. The last test follows an agent and an old path through a
 * rebuild and a clear, since both depend on the mesh that was current when they were placed or
 * calculated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "NavigationFixture.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshPath.h"

namespace {

using engine::NavMeshGeometry;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;

class NavMeshTest : public NavigationFixture {};

TEST_F(NavMeshTest, BuildReportsItsPolygonsAndEmptyOrSteepGeometryBuildsNothing) {
  ASSERT_TRUE(nav.build(twoPlatformsAndIsland()));
  EXPECT_TRUE(nav.isBuilt());
  EXPECT_GT(nav.polygonCount(), 0);
  EXPECT_EQ(traced("navmesh_built", "\"polygons\":" + std::to_string(nav.polygonCount())), 1);

  NavMeshGeometry wall;
  // Two triangles in the plane z = 0 make an upright square, so there is geometry but nothing to
  // stand on.
  wall.addTriangle({0, 0, 0}, {10, 0, 0}, {10, 10, 0});
  wall.addTriangle({0, 0, 0}, {10, 10, 0}, {0, 10, 0});
  EXPECT_FALSE(nav.build(wall));
  // A failed build does not leave the previous mesh in place: even a 50 m search finds nothing of
  // the platforms.
  EXPECT_FALSE(nav.isBuilt());
  EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 50.0f).has_value());
  EXPECT_FALSE(nav.build(NavMeshGeometry{}));
  // The two failures give different reasons, which tells geometry that is too steep from geometry
  // that is missing.
  EXPECT_EQ(traced("navmesh_build_failed", "no walkable triangles"), 1);
  EXPECT_EQ(traced("navmesh_build_failed", "no triangles"), 1);
}

TEST_F(NavMeshTest, SettingsOutOfRangeAreRefusedOrClampedNotFollowedIntoACrash) {
  engine::NavMeshSettings flat;
  flat.cellSize = 0.0f;
  // A cell size of zero is refused with an error, while the zero detail distance below still gives
  // a usable mesh. Callers must therefore check ok() and not assume that settings are corrected.
  EXPECT_FALSE(engine::NavMeshBuilder(flat).build(field()).ok());
  engine::NavMeshSettings noDetail;
  noDetail.detailSampleDistance = 0.0f;
  const engine::NavMeshBuildResult built = engine::NavMeshBuilder(noDetail).build(field());
  EXPECT_TRUE(built.ok()) << built.error;
  EXPECT_GT(built.polygonCount, 0);
}

// Whether a slope or a step between two fields is walkable, for characters of 0.35 m climb and
// 45 degree slopes.
struct Connection {
  const char* name;
  float rampDegrees;  // 0: a vertical step instead of a ramp
  float rise;
  bool connected;
};

// Lays two pads one behind the other along z, joined by a ramp or parted by a step, and asks for a
// path from one to the other.
class NavMeshConnectionTest : public NavigationFixture, public ::testing::WithParamInterface<Connection> {};

TEST_P(NavMeshConnectionTest, JoinsTheTwoFieldsOnlyWhenWalkable) {
  const Connection c = GetParam();
  NavMeshGeometry g;
  addPad(g, -5, 5, -10, 0, 0.0f);
  float farStart = 0.0f;
  if (c.rampDegrees > 0.0f) {
    // The ramp's length on the ground follows from its rise and angle: 2 m at 20 degrees needs 2 /
    // tan(20), about 5.5 m. For a step it stays 0, so the pads meet at z = 0 with only the height
    // between them.
    farStart = c.rise / std::tan(glm::radians(c.rampDegrees));
    g.addTriangle({-5, 0, 0}, {5, 0, 0}, {5, c.rise, farStart});
    g.addTriangle({-5, 0, 0}, {5, c.rise, farStart}, {-5, c.rise, farStart});
  }
  addPad(g, -5, 5, farStart, farStart + 10, c.rise);
  ASSERT_TRUE(nav.build(g));

  NavMeshPath path;
  // Succeeds in the unconnected cases too, because a path that gets only part of the way still
  // counts as found. The status is what tells them apart.
  ASSERT_TRUE(nav.calculatePath({0, 0, -6}, {0, c.rise, farStart + 6}, path));
  EXPECT_EQ(path.status() == NavMeshPathStatus::Complete, c.connected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(SlopesAndSteps, NavMeshConnectionTest,
                         ::testing::Values(Connection{"ramp 20 degrees", 20.0f, 2.0f, true},
                                           Connection{"ramp 40 degrees", 40.0f, 2.0f, true},
                                           Connection{"ramp 55 degrees", 55.0f, 2.0f, false},
                                           Connection{"step 0.3 m", 0.0f, 0.3f, true},
                                           Connection{"step 0.5 m", 0.0f, 0.5f, false}),
                         [](const auto& test) {
                           // Spaces and dots are not allowed in GoogleTest's parameter names, so
                           // "step 0.3 m" becomes "step_0_3_m".
                           std::string n = test.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A point to search from, how far the search may reach, and the mesh point it should find.
struct Sample {
  const char* name;
  glm::vec3 point;
  float maxDistance;
  bool found;
  glm::vec3 expected;  // when found, within a cell
};

class NavMeshSampleTest : public NavigationFixture, public ::testing::WithParamInterface<Sample> {};

TEST_P(NavMeshSampleTest, FindsTheNearestMeshPointWithinTheDistance) {
  const Sample s = GetParam();
  ASSERT_TRUE(nav.build(twoPlatformsAndIsland()));
  const auto hit = nav.samplePosition(s.point, s.maxDistance);
  // Fatal on a mismatch, so that hit is not dereferenced below when it is empty.
  ASSERT_EQ(hit.has_value(), s.found) << s.name;
  if (!s.found) return;
  EXPECT_NEAR(hit->x, s.expected.x, 0.25f) << s.name;
  EXPECT_NEAR(hit->y, s.expected.y, 0.15f) << s.name;
  EXPECT_NEAR(hit->z, s.expected.z, 0.25f) << s.name;
  // The reach is measured in three dimensions. From (8, 1, 30) to (4.5, 2, 24.5) it is about 6.6
  // m, inside the 8 m allowed; from (6, 0, 0) to the mesh it is 1.5 m, which a reach of 1 m
  // misses.
  EXPECT_LE(glm::distance(*hit, s.point), s.maxDistance) << s.name;
}

// The walkable surface stops one agent radius (0.5 m) inside each platform's edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshSampleTest,
    ::testing::Values(Sample{"above the floor", {1, 0.8f, 1}, 1.0f, true, {1, 0, 1}},
                      Sample{"below the upper platform", {0, 1.2f, 20}, 1.0f, true, {0, 2, 20}},
                      Sample{"just beyond the edge", {6, 0, 0}, 2.0f, true, {4.5f, 0, 0}},
                      Sample{"beyond the edge, radius too small", {6, 0, 0}, 1.0f, false, {}},
                      Sample{"far above", {0, 10, 0}, 5.0f, false, {}},
                      Sample{"between the platforms", {8, 1, 30}, 8.0f, true, {4.5f, 2, 24.5f}}),
    [](const auto& test) {
      std::string n = test.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(NavMeshTest, CompletePathClimbsTheRampToTheOtherPlatform) {
  ASSERT_TRUE(nav.build(twoPlatformsAndIsland()));
  NavMeshPath path;
  const glm::vec3 from(4, 0, 0), to(-4, 2, 20);  // the straight line misses the ramp
  ASSERT_TRUE(nav.calculatePath(from, to, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Complete);
  ASSERT_GE(path.corners().size(), 3u);  // it bends onto the ramp
  EXPECT_LT(glm::distance(path.corners().front(), from), 0.1f);
  EXPECT_LT(glm::distance(path.end(), to), 0.1f);
  // Leaves out the first and last corners, which are the two ends of the path and lie away from
  // the ramp.
  for (std::size_t i = 1; i + 1 < path.corners().size(); ++i)
    EXPECT_LE(std::abs(path.corners()[i].x), 2.0f) << "the bends are at the ramp, which is 4 m wide";
  EXPECT_GT(path.length(), glm::distance(from, to));
  EXPECT_EQ(traced("path", "\"status\":\"complete\""), 1);
}

TEST_F(NavMeshTest, PathToAnUnreachableIslandIsPartialAndEndsAtTheClosestReachablePoint) {
  ASSERT_TRUE(nav.build(twoPlatformsAndIsland()));
  NavMeshPath path;
  const glm::vec3 island(1, 0, 45);
  // True for a partial path as well, so a caller that needs to arrive must check the status.
  ASSERT_TRUE(nav.calculatePath({0, 0, 0}, island, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Partial);
  // The far edge of the upper platform, straight across from the island.
  EXPECT_NEAR(path.end().x, 1.0f, 0.3f);
  EXPECT_NEAR(path.end().y, 2.0f, 0.15f);
  // The platform ends at z = 25 and the mesh half a metre before that.
  EXPECT_NEAR(path.end().z, 24.5f, 0.3f);
  EXPECT_EQ(traced("path", "\"status\":\"partial\""), 1);
}

// The same path object is used for both queries, one with a bad start and one with a bad end. A
// failed query leaves it invalid and without corners, so no earlier result can be mistaken for a
// new one.
TEST_F(NavMeshTest, PathFromOrToFarOffTheMeshIsInvalid) {
  ASSERT_TRUE(nav.build(twoPlatformsAndIsland()));
  NavMeshPath path;
  EXPECT_FALSE(nav.calculatePath({30, 0, 0}, {0, 0, 0}, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Invalid);
  EXPECT_TRUE(path.corners().empty());
  EXPECT_FALSE(nav.calculatePath({0, 0, 0}, {0, 0, -30}, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Invalid);
  EXPECT_EQ(traced("path", "\"status\":\"invalid\""), 2);
}

TEST_F(NavMeshTest, RebuildReplacesTheMeshAndPutsAgentsBackOnIt) {
  // Spawned before there is a mesh, so that the build itself has to pick up an agent that is
  // already waiting.
  engine::NavMeshAgent& agent = spawnAgent({0, 0.5f, 0});
  EXPECT_FALSE(agent.isOnNavMesh()) << "no map yet";
  ASSERT_TRUE(nav.build(field()));
  ASSERT_TRUE(agent.isOnNavMesh()) << "placed by the build";
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.1f);
  NavMeshPath old;
  ASSERT_TRUE(nav.calculatePath({0, 0, 0}, {10, 0, 0}, old));

  // The next map: a platform one metre higher, under where the agent stands.
  NavMeshGeometry next;
  addPad(next, -8, 8, -8, 8, 1.0f);
  ASSERT_TRUE(nav.build(next));
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_NEAR(agent.transform().position().y, 1.0f, 0.15f);
  EXPECT_FALSE(nav.samplePosition({15, 0, 0}, 1.0f).has_value());
  // The old path is refused even though its start lies over the new platform. Paths have to be
  // calculated again after a rebuild, while setDestination() works at once on the new mesh.
  EXPECT_FALSE(agent.setPath(old)) << "a path of the previous map";
  EXPECT_TRUE(agent.setDestination({5, 1, 5}));

  nav.clear();
  EXPECT_FALSE(nav.isBuilt());
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  const glm::vec3 before = agent.transform().position();
  run(0.5f);
  // Without a mesh the agent leaves the object exactly where it was.
  EXPECT_EQ(agent.transform().position(), before);
  EXPECT_EQ(traced("navmesh_cleared"), 1);
}

}  // namespace
