#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

// A world stepping at 60 frames per second with a tween manager in its Tweens phase.
class TweenFixture : public ::testing::Test {
 public:
  TweenFixture() { world.addSystem(engine::FramePhase::Tweens, tweens); }
  ~TweenFixture() override { world.removeSystem(tweens); }

 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  // Steps the frames that make up `seconds`.
  void run(float seconds) {
    const long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames; ++i) world.step(kFrame);
  }

  engine::Transform& spawn(const glm::vec3& position = glm::vec3(0.0f), const std::string& name = "object") {
    engine::Transform& t = world.createGameObject(name).transform();
    t.setPosition(position);
    return t;
  }

  // Angle in degrees between two rotations.
  static float degreesBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::fmin(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
  }

  static glm::quat about(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
  }

  engine::TweenManager tweens;
  engine::World world;
};
