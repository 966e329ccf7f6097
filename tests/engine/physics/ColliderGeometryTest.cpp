/*
 * Builds small scenes and checks the shape data that colliders hand out: world-space triangles,
 * closest points, the list of static colliders, declared field names and copied settings.
 * Triangles arrive as a flat vertex list, three entries per face, and one helper checks their
 * winding and sums their area. Expected values are worked out by hand from sizes, scales and
 * positions, so changing a scene means redoing its numbers. The parameterised suites keep one test
 * body each and take their shapes, query points or component types from a table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ComponentFactory.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RegisterPhysicsComponents.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

using ColliderGeometryTest = PhysicsTest;

template <class T>
T& componentOf(const engine::GameObject& o) {
  // Throws instead of returning null, so a missing component ends the test with a message and
  // callers can use the reference unchecked.
  T* component = o.getComponent<T>();
  if (component == nullptr) throw std::logic_error("missing component");
  return *component;
}

// Every triangle faces away from `inside`; returns the total area.
float checkOutwardAndMeasure(const std::vector<glm::vec3>& t, const glm::vec3& inside) {
  float area = 0.0f;
  // Incomplete trailing vertices are skipped, and an empty list passes with area 0, so callers
  // need their own check that triangles exist.
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    // The winding order gives this vector its direction, and its length is twice the triangle's
    // area.
    const glm::vec3 n = glm::cross(t[i + 1] - t[i], t[i + 2] - t[i]);
    // Only the sign matters, so the normal stays unnormalised. A triangle with no area gives 0 and
    // fails. The test suits convex shapes, where every face looks away from any inner point.
    EXPECT_GT(glm::dot(n, (t[i] + t[i + 1] + t[i + 2]) / 3.0f - inside), 0.0f) << "triangle " << i / 3;
    area += 0.5f * glm::length(n);
  }
  return area;
}

TEST_F(ColliderGeometryTest, BoxTrianglesCoverItsScaledTurnedSurfaceFacingOut) {
  engine::GameObject& crate = object("crate", {1.0f, 2.0f, 3.0f});
  crate.transform().setEulerAngles({0.0f, 30.0f, 0.0f});
  crate.transform().setLocalScale({2.0f, 1.0f, 1.0f});
  engine::BoxCollider& c = box(crate, {1.0f, 2.0f, 3.0f});
  c.setCenter({0.0f, 1.0f, 0.0f});
  std::vector<glm::vec3> triangles;
  c.worldTriangles(triangles);
  // Six faces of two triangles, three vertices each.
  ASSERT_EQ(triangles.size(), 36u);
  // The turn about y leaves the offset (0, 1, 0) unchanged, so the centre is (1, 2, 3) + (0, 1,
  // 0).
  const glm::vec3 centre(1.0f, 3.0f, 3.0f);
  // The x scale makes the box 2 × 2 × 3, so the area is 2 · (4 + 6 + 6) = 32.
  EXPECT_NEAR(checkOutwardAndMeasure(triangles, centre), 2.0f * (2 * 2 + 2 * 3 + 2 * 3), 1e-3f);
  // A turn about y keeps heights, so every vertex lies 1 above or below the centre, at y 4 or 2.
  for (const glm::vec3& v : triangles) EXPECT_NEAR(std::abs(v.y - centre.y), 1.0f, 1e-5f);
}

struct RoundCase {
  const char* name;
  float radius;
  float height;  // 0 for a sphere
  int axis;
};

class RoundTrianglesTest : public PhysicsTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundTrianglesTest, VerticesLieOnTheSurfaceAndFacesPointOut) {
  const RoundCase& c = GetParam();
  engine::GameObject& o = object("o", {0.0f, 1.0f, 0.0f});
  engine::Collider* collider = nullptr;
  if (c.height == 0.0f) {
    collider = &sphere(o, c.radius);
  } else {
    auto& capsule = o.addComponent<engine::CapsuleCollider>();
    capsule.setRadius(c.radius);
    capsule.setHeight(c.height);
    capsule.setDirection(c.axis);
    collider = &capsule;
  }
  std::vector<glm::vec3> triangles;
  collider->worldTriangles(triangles);
  ASSERT_FALSE(triangles.empty());
  checkOutwardAndMeasure(triangles, {0.0f, 1.0f, 0.0f});
  // Half the length of the capsule's inner segment: height 2 and radius 0.5 give 1 - 0.5 = 0.5. A
  // sphere's height of 0 clamps to 0, which shrinks the segment to a point.
  const float half = std::max(0.0f, c.height * 0.5f - c.radius);
  for (const glm::vec3& v : triangles) {
    glm::vec3 local = v - glm::vec3(0.0f, 1.0f, 0.0f);
    // Subtracts the nearest segment point, leaving the offset from it to the vertex. With half =
    // 0.5, a coordinate of 0.8 becomes 0.3, while one of 0.2 becomes 0 on the straight side.
    local[c.axis] -= std::clamp(local[c.axis], -half, half);
    EXPECT_NEAR(glm::length(local), c.radius, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoundTrianglesTest,
                         ::testing::Values(RoundCase{"Sphere", 0.7f, 0.0f, 1},
                                           RoundCase{"CapsuleY", 0.5f, 2.0f, 1},
                                           RoundCase{"CapsuleX", 0.3f, 1.5f, 0},
                                           RoundCase{"CapsuleZ", 0.4f, 3.0f, 2}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ColliderGeometryTest, HullTrianglesWrapThePointsAndIgnoreInnerOnes) {
  engine::GameObject& o = object("rock", {0.0f, 0.0f, 0.0f});
  auto& hull = o.addComponent<engine::MeshCollider>();
  std::vector<glm::vec3> points;
  // The three low bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1).
  for (int i = 0; i < 8; ++i) points.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
  // Lies inside the cube, so it must not change the surface: six faces of 2 × 2 still total 24.
  points.emplace_back(0.2f, 0.1f, -0.3f);
  hull.setPoints(points);
  std::vector<glm::vec3> triangles;
  hull.worldTriangles(triangles);
  EXPECT_NEAR(checkOutwardAndMeasure(triangles, glm::vec3(0.0f)), 24.0f, 1e-3f);
  // Casts against the physics shape, which has to agree with the triangles that the top is at y =
  // 1.
  EXPECT_NEAR(physics.raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f})->point.y, 1.0f, 2e-3f);
}

struct ClosestCase {
  const char* name;
  glm::vec3 query;
  glm::vec3 expected;
};

class ClosestPointTest : public PhysicsTest, public ::testing::WithParamInterface<ClosestCase> {};

// A capsule along y through (0, 1, 0): radius 0.5, 3 m end to end.
TEST_P(ClosestPointTest, IsOnTheSurfaceOrThePointItselfInside) {
  engine::GameObject& o = object("enemy", {0.0f, 1.0f, 0.0f});
  auto& capsule = o.addComponent<engine::CapsuleCollider>();
  capsule.setRadius(0.5f);
  capsule.setHeight(3.0f);
  const glm::vec3 p = capsule.closestPoint(GetParam().query);
  EXPECT_NEAR(glm::length(p - GetParam().expected), 0.0f, 1e-5f);
}

// The inner segment runs from y = 0 to y = 2. "Side" is nearest to (0, 1.5, 0) and moves 0.5 along
// x; "AboveTheTop" is nearest to (0, 2, 0) and ends at 2.5; "Inside" is about 0.14 from the
// segment, under the radius, and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Points, ClosestPointTest,
                         ::testing::Values(ClosestCase{"Side", {3.0f, 1.5f, 0.0f}, {0.5f, 1.5f, 0.0f}},
                                           ClosestCase{"AboveTheTop", {0.0f, 9.0f, 0.0f}, {0.0f, 2.5f, 0.0f}},
                                           ClosestCase{"Inside", {0.1f, 0.0f, 0.1f}, {0.1f, 0.0f, 0.1f}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ColliderGeometryTest, StaticCollidersAreTheSolidOnesWithoutABody) {
  engine::Collider& ground = box(object("ground", {0.0f, 0.0f, 0.0f}), {10.0f, 1.0f, 10.0f});
  box(object("zone", {0.0f, 1.0f, 0.0f}), {1.0f, 1.0f, 1.0f}, true);
  engine::GameObject& crate = object("crate", {0.0f, 3.0f, 0.0f});
  body(crate, false);
  box(crate, {1.0f, 1.0f, 1.0f});
  // A child of an object without a body, so it still counts as static.
  engine::GameObject& wall = world.createGameObject("wall", &ground.transform());
  engine::Collider& wallBox = box(wall, {1.0f, 3.0f, 10.0f});
  std::vector<engine::Collider*> found;
  physics.staticColliders(found);
  // Both lists are sorted by address, so the test does not depend on the order in which colliders
  // are reported.
  std::sort(found.begin(), found.end());
  std::vector<engine::Collider*> expected{&ground, &wallBox};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(ground.isStatic());
  EXPECT_FALSE(componentOf<engine::BoxCollider>(crate).isStatic());
}

// Lists the names of the fields a component declares.
class FieldNames final : public engine::FieldVisitorBase {
 public:
  using FieldVisitorBase::field;
  // Each overload ignores the value and stores an owned copy of the name, so the list keeps the
  // order in which reflect() visits the fields.
  void field(std::string_view name, bool&) override { names.emplace_back(name); }
  void field(std::string_view name, int&) override { names.emplace_back(name); }
  void field(std::string_view name, float&) override { names.emplace_back(name); }
  void field(std::string_view name, glm::vec3&) override { names.emplace_back(name); }
  void field(std::string_view name, std::vector<float>&) override { names.emplace_back(name); }
  void refField(std::string_view name, engine::RefBase&, const engine::RefType&) override {
    names.emplace_back(name);
  }
  std::vector<std::string> names;
};

struct ContentCase {
  const char* type;
  std::vector<std::string> fields;
};

class PhysicsContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(PhysicsContentTest, ContentPlacesItByTypeNameWithItsFields) {
  // Registration has to come before create(), and doing it here lets each row run alone.
  engine::RegisterPhysicsComponents();
  std::unique_ptr<engine::Component> c = engine::ComponentFactory::instance().create(GetParam().type);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->typeName(), GetParam().type);
  FieldNames names;
  c->reflect(names);
  // Compares order as well as names, so adding, renaming or moving a field means updating the
  // table.
  EXPECT_EQ(names.names, GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PhysicsContentTest,
    ::testing::Values(
        ContentCase{"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
        ContentCase{"SphereCollider", {"isTrigger", "center", "radius"}},
        ContentCase{"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        ContentCase{"BoxCollider", {"isTrigger", "center", "size"}},
        ContentCase{"MeshCollider", {"isTrigger", "center", "points"}},
        ContentCase{"FixedJoint", {"connectedBody"}}),
    [](const auto& row) { return std::string(row.param.type); });

TEST_F(ColliderGeometryTest, CopiesOfATemplateCarryTheFieldsAndSimulate) {
  engine::GameObject& original = object("crate", {0.0f, 5.0f, 0.0f});
  // Switched off before the body and box are added, so the template stays out of the simulation
  // and can be checked at y = 5 at the end.
  original.setActive(false);
  engine::Rigidbody& rb = body(original, false, true);
  rb.setMass(3.0f);
  box(original, {2.0f, 1.0f, 1.0f}).setIsTrigger(true);
  engine::GameObject& copy =
      world.instantiate(original, {1.0f, 5.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The copy is switched on explicitly, since its source is inactive.
  copy.setActive(true);
  const auto& copyBody = componentOf<engine::Rigidbody>(copy);
  const auto& copyBox = componentOf<engine::BoxCollider>(copy);
  EXPECT_EQ(copyBody.mass(), 3.0f);
  EXPECT_TRUE(copyBody.useGravity());
  EXPECT_TRUE(copyBox.isTrigger());
  EXPECT_EQ(copyBox.size(), glm::vec3(2.0f, 1.0f, 1.0f));
  step(10);
  EXPECT_LT(copy.transform().position().y, 5.0f);
  EXPECT_EQ(original.transform().position().y, 5.0f);
}

}  // namespace
