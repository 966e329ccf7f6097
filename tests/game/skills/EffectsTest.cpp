/*
 * Runs two short-lived effects through their whole life and samples them on the way. The hand ring
 * combines a growing scale with a shock material whose alpha rises and falls, and the line bumper
 * moves a collider's centre forward. Both are built inactive, wired and then activated, which
 * starts their clocks. Weak references show when the objects have gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Ref.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/skills/Firewave.h"
#include "game/skills/LineBumper.h"
#include "game/skills/ShockwaveEffect.h"
#include "tests/game/skills/SkillsFixture.h"

namespace {

class EffectsTest : public QuorvexTest::SkillsFixture {};

TEST_F(EffectsTest, TheHandRingGrowsWhileItsShockRisesAndFallsThenGoes) {
  engine::GameObject& ring = object("FireWave", glm::vec3(0.0f), false);
  ring.addComponent<engine::MeshRenderer>().mesh = engine::MeshKind::Cylinder;
  auto& shock = ring.addComponent<Quorvex::ShockwaveEffect>();
  shock.color = {1.0f, 0.6f, 0.2f, 0.8f};
  auto& wave = ring.addComponent<Quorvex::Firewave>();
  wave.m_StartScale = 1.0f;
  wave.m_EndScale = 3.0f;
  engine::Ref<engine::GameObject> alive = &ring;
  ring.setActive(true);
  const engine::Material* look = shock.material();
  ASSERT_NE(look, nullptr);
  const auto* ringRenderer = ring.getComponent<engine::MeshRenderer>();
  ASSERT_NE(ringRenderer, nullptr);
  EXPECT_EQ(ringRenderer->sharedMaterial(), look);
  // The scale goes from 1 to 3 in 0.5 s, so at 0.1 s it is 1 + 2 x 0.2 = 1.4 and at 0.26 s it is
  // 2.04.
  struct Sample {
    float at;
    float scale;
    float alpha;
  };
  // Half a second long, peak intensity 0.5: alpha = 0.8 x 0.5 x sin(pi t).
  const Sample samples[] = {{0.1f, 1.4f, 0.4f * std::sin(0.2f * 3.14159265f)},
                            {0.26f, 2.04f, 0.4f * std::sin(0.52f * 3.14159265f)},
                            {0.4f, 2.6f, 0.4f * std::sin(0.8f * 3.14159265f)}};
  float elapsed = 0.0f;
  for (const Sample& s : samples) {
    // The sample times count from activation, so the run covers just the gap since the previous
    // sample.
    run(s.at - elapsed);
    elapsed = s.at;
    EXPECT_NEAR(ring.transform().localScale().x, s.scale, 0.05f) << s.at;
    EXPECT_NEAR(look->colour.a, s.alpha, 0.02f) << s.at;
    EXPECT_EQ(glm::vec3(look->colour), glm::vec3(1.0f, 0.6f, 0.2f));
  }
  // This brings the total to 0.48 s, just short of the end; the next run passes it at 0.6 s.
  run(0.08f);
  EXPECT_TRUE(alive);
  run(0.12f);
  EXPECT_FALSE(alive) << "gone once its half second is over";
}

TEST_F(EffectsTest, TheLineBumperSweepsItsColliderForwardOnceThenRemovesItsWhole) {
  engine::GameObject& whole = object("LineBumper");
  engine::GameObject& sweep = world.createGameObject("Sweep", &whole.transform());
  sweep.setActive(false);
  auto& sphere = sweep.addComponent<engine::SphereCollider>();
  // The sideways offsets are there to be cleared: the sweep sets x and y to 0 and moves z from -1
  // to 1, reaching 0 after 0.1 s.
  sphere.setCenter({0.3f, 0.2f, -1.0f});
  sweep.addComponent<Quorvex::LineBumper>().sphereCollider = &sphere;
  engine::Ref<engine::GameObject> alive = &whole;
  sweep.setActive(true);
  run(0.1f);
  EXPECT_NEAR(sphere.center().z, 0.0f, 0.05f) << "linear: half way";
  EXPECT_EQ(sphere.center().x, 0.0f);
  EXPECT_EQ(sphere.center().y, 0.0f);
  run(0.12f);
  EXPECT_EQ(sphere.center(), glm::vec3(0.0f, 0.0f, 1.0f));
  // Now 1.12 s after activation, long after the sweep has ended, the object still stands. By 1.32
  // s the parent, and with it the sweep, is gone.
  run(0.9f);
  EXPECT_TRUE(alive);
  run(0.2f);
  EXPECT_FALSE(alive);
}

}  // namespace
