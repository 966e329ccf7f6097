/*
 * Checks that a camera's conversions between pixels, viewport positions, rays and world points
 * agree with each other. The fixture fixes the screen size and gives each camera a 90 degree view,
 * so expected directions follow from simple geometry. The tests cover the round trip through a
 * pixel, the centre and edges of the view, and an offset that shifts the view without moving the
 * camera.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

using engine::Camera;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Screen::setSize(576, 1248); }
  // The screen size is shared by the whole program, so it is put back for tests that run later.
  void TearDown() override {
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  Camera& camera(const glm::vec3& at, const glm::vec3& euler) {
    engine::GameObject& object = world_.createGameObject("Cam");
    object.transform().setPosition(at);
    object.transform().setEulerAngles(euler);
    auto& c = object.addComponent<Camera>();
    // At 90 degrees half the view's height equals the distance, as tan 45 = 1.
    c.fieldOfView = 90.0f;
    return c;
  }

  engine::World world_;
};

// A point along the ray through a pixel projects back onto that pixel at its distance.
TEST_F(CameraTest, ScreenRaysAndProjectionRoundTrip) {
  struct Case {
    glm::vec3 at;
    glm::vec3 euler;
    glm::vec2 viewOffset;
    glm::vec2 pixel;
    float along;
  };
  // From the plain centre pixel to a camera that is pitched, turned, rolled and offset all at
  // once, so an error in one of these shows up in its own row.
  const Case cases[] = {
      {{0, 2.1f, 0}, {0, 0, 0}, {0, 0}, {288, 624}, 10.0f},
      {{0, 2.1f, 0}, {0, 0, 0}, {0, 0}, {10, 1200}, 3.0f},
      {{4, 1, -3}, {20, 135, 0}, {0, 0}, {500, 40}, 25.0f},
      {{-2, 5, 7}, {-30, -60, 10}, {0.2f, -0.1f}, {100, 900}, 7.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.pixel.x << ", " << c.pixel.y);
    Camera& cam = camera(c.at, c.euler);
    cam.viewOffset = c.viewOffset;
    const Camera::Ray ray = cam.screenPointToRay(c.pixel);
    // Only with a unit direction is the factor used below a distance in metres.
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const glm::vec3 screen = cam.worldToScreenPoint(ray.origin + ray.direction * c.along);
    EXPECT_NEAR(screen.x, c.pixel.x, 0.05f);
    EXPECT_NEAR(screen.y, c.pixel.y, 0.05f);
    EXPECT_GT(screen.z, 0.0f);
  }
}

TEST_F(CameraTest, ViewportCentreLooksForwardAndCornersSpanTheFieldOfView) {
  Camera& cam = camera({0, 2, 0}, {0, 90, 0});  // turned to face +x
  const Camera::Ray centre = cam.viewportPointToRay({0.5f, 0.5f});
  EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f);
  // Rays start on the near plane, not at the camera's own position.
  EXPECT_NEAR(centre.origin.x, cam.nearClip, 1e-5f);
  // The top edge of a 90 degree vertical view is 45 degrees up.
  const Camera::Ray top = cam.viewportPointToRay({0.5f, 1.0f});
  // sin 45 degrees, the upward part of a unit vector.
  EXPECT_NEAR(top.direction.y, std::sqrt(0.5f), 1e-5f);
  // Right of the view is the camera's right: facing +x, that is -z.
  EXPECT_LT(cam.viewportPointToRay({1.0f, 0.5f}).direction.z, 0.0f);
  // Behind the camera is a negative distance.
  EXPECT_LT(cam.worldToScreenPoint({-5, 2, 0}).z, 0.0f);
}

TEST_F(CameraTest, ViewOffsetMovesTheViewNotTheCamera) {
  Camera& cam = camera({1, 2, 3}, {0, 0, 0});
  // The point lies 10 m straight ahead, on the camera's axis before the offset is set.
  const glm::vec3 before = cam.worldToScreenPoint({1, 2, 13});
  cam.viewOffset = {0.5f, 0.0f};
  const glm::vec3 after = cam.worldToScreenPoint({1, 2, 13});
  EXPECT_LT(after.x, before.x) << "the view moved right, so the point slides left";
  EXPECT_EQ(cam.transform().position(), glm::vec3(1, 2, 3));
  // The centre ray now starts at 1 + 0.5, while the transform checked above still says 1.
  EXPECT_NEAR(cam.viewportPointToRay({0.5f, 0.5f}).origin.x, 1.5f, 1e-5f);
}

}  // namespace
