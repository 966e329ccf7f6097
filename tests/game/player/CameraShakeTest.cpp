/*
 * Tests the camera shake at two levels: the pure offset curve over time, and the running effect
 * that Cam::Shake starts on a camera. The running effect adds its offset to the camera's
 * viewOffset, leaves the transform alone and deactivates its own object when done. That active
 * flag also decides whether a new request is taken or dropped.
 */
#include "engine/render/CameraShake.h"

#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/enemies/Cam.h"

namespace player_test {
namespace {

class CameraShakeTest : public PlayerFixture {};

TEST_F(CameraShakeTest, TheOffsetFlipsEveryStepAndFallsToNothingOverEachRun) {
  engine::CameraShake effect;
  effect.duration = 0.2f;
  effect.delay = 0.1f;
  effect.repeat = 2;
  effect.strength = 0.1f;
  effect.step = 0.05f;
  struct Sample {
    float time;
    float offset;
  };
  // Each run scales the strength by the share of the run still left. At 0.175 s the run is 0.075 s
  // old, so 0.1 x (1 - 0.375) = 0.0625, negative because the second 0.05 s step has begun.
  const Sample samples[] = {
      {0.05f, 0.0f},       // waiting for the delay
      {0.1f, 0.1f},        // full strength at the start of the first run
      {0.125f, 0.0875f},   // falling linearly
      {0.175f, -0.0625f},  // flipped in the second step
      {0.225f, 0.0375f},   // flipped back in the third
      {0.31f, 0.095f},     // the second run starts strong again
      {0.5f, 0.0f},        // over
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.time);
    EXPECT_NEAR(effect.offsetAt(s.time), s.offset, 1e-5f);
  }
  // The delay counts once, not per run: 0.1 + 2 x 0.2 = 0.5.
  EXPECT_FLOAT_EQ(effect.totalTime(), 0.5f);
}

TEST_F(CameraShakeTest, AShakeDisplacesOnlyTheViewAndSwitchesItselfOffWhenDone) {
  boot();
  cam->qxCamera = sceneCamera;
  sceneCamera->transform().setPosition({1.0f, 2.0f, 3.0f});
  // A resting offset other than zero shows that the shake adds to the view and later restores it,
  // rather than clearing it.
  sceneCamera->viewOffset = {0.0f, 0.25f};
  cam->Shake(0.2f, 0.0f, 1, 0.125f, 0.03f);
  ASSERT_TRUE(shake->gameObject().activeSelf());
  float largest = 0.0f;
  bool flipped = false;
  for (int i = 0; i < 9; ++i) {
    frame();
    largest = std::max(largest, std::abs(sceneCamera->viewOffset.x));
    flipped = flipped || sceneCamera->viewOffset.x < 0.0f;
    EXPECT_FLOAT_EQ(sceneCamera->viewOffset.y, 0.25f) << "sideways only";
    EXPECT_EQ(sceneCamera->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
  }
  EXPECT_GT(largest, 0.05f);
  EXPECT_LE(largest, 0.125f);
  EXPECT_TRUE(flipped);
  run(0.1f);
  EXPECT_FALSE(shake->gameObject().activeSelf());
  EXPECT_EQ(sceneCamera->viewOffset, glm::vec2(0.0f, 0.25f)) << "the resting view is back";
}

TEST_F(CameraShakeTest, AShakeWhileOneRunsIsDroppedAndTheNextOneStartsAfterIt) {
  boot();
  cam->Shake(0.5f, 0.0f, 1, 0.15f, 0.03f);
  frame();
  cam->Shake(0.2f, 0.0f, 1, 0.05f, 0.03f);
  EXPECT_FLOAT_EQ(shake->strength, 0.15f);
  EXPECT_FLOAT_EQ(shake->duration, 0.5f);
  // By now the dropped 0.2 s shake would have ended, while the first has about 0.2 s left.
  run(0.3f);
  EXPECT_TRUE(shake->gameObject().activeSelf()) << "the first shake still runs its full half second";
  run(0.3f);
  ASSERT_FALSE(shake->gameObject().activeSelf());
  cam->Shake(0.2f, 0.0f, 1, 0.05f, 0.03f);
  EXPECT_TRUE(shake->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(shake->strength, 0.05f);
}

TEST_F(CameraShakeTest, TheShakeFollowsTheCameraTheCharacterHandedOver) {
  boot();
  // The camera is read after boot, because it is replaced during start-up.
  engine::Camera* eyes = cam->qxCamera.get();
  ASSERT_NE(eyes, sceneCamera) << "InitCharacter handed over the character's camera";
  cam->Shake(0.2f, 0.0f, 1, 0.1f, 0.03f);
  frame();
  EXPECT_NE(eyes->viewOffset.x, 0.0f);
  EXPECT_EQ(sceneCamera->viewOffset, glm::vec2(0.0f));
}

}  // namespace
}  // namespace player_test
