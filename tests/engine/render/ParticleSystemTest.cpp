/*
 * Steps particle systems by hand and compares particle counts, buffer address, size and colour
 * with values worked out beforehand. The fixture adds each system to an object in its own world
 * with a zero rate and a lifetime fixed at one second, so particles come from the rate, bursts or
 * emit() calls a test sets up itself. Tests move time on with simulate(), which makes the age of a
 * particle exact.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

using engine::ParticleSystem;

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystem& system(bool playOnAwake) {
    auto system = std::make_unique<ParticleSystem>();
    system->playOnAwake = playOnAwake;
    system->capacity = 16;
    system->rate = 0.0f;
    system->lifetime = {1.0f, 1.0f};
    return static_cast<ParticleSystem&>(world_.createGameObject("Fx").addComponent(std::move(system)));
  }

  engine::World world_;
};

TEST_F(ParticleSystemTest, EmissionStopsAtCapacityWithoutGrowingTheBuffer) {
  ParticleSystem& fx = system(true);
  fx.rate = 1000.0f;
  // 1000 per second over 0.01 s gives 10 particles, still below the capacity of 16.
  fx.simulate(0.01f);
  ASSERT_EQ(fx.particleCount(), 10);
  const ParticleSystem::Particle* storage = fx.particles().data();
  // The total reaches 0.51 s, less than the one second lifetime, so no particle dies and frees a
  // slot during these steps.
  for (int i = 0; i < 50; ++i) fx.simulate(0.01f);
  EXPECT_EQ(fx.particleCount(), 16);
  EXPECT_EQ(fx.particles().data(), storage) << "the buffer is the one taken when it started";
  EXPECT_EQ(fx.emit(5), 0) << "a full buffer takes no more";
}

TEST_F(ParticleSystemTest, BurstsLifetimeAndLooping) {
  struct Case {
    bool looping;
    int aliveAfterTwoCycles;
  };
  for (const Case c : {Case{true, 4}, Case{false, 0}}) {
    SCOPED_TRACE(c.looping ? "looping" : "once");
    ParticleSystem& fx = system(false);
    fx.looping = c.looping;
    fx.duration = 1.0f;
    fx.lifetime = {0.5f, 0.5f};
    fx.burstTimes = {0.0f, 0.25f};
    fx.burstCounts = {3, 1};
    fx.play();
    EXPECT_EQ(fx.particleCount(), 3) << "a burst at 0 leaves at once";
    fx.simulate(0.3f);
    EXPECT_EQ(fx.particleCount(), 4);
    fx.simulate(0.3f);
    EXPECT_EQ(fx.particleCount(), 1) << "the first three lived half a second";
    // 1.1 s: the next cycle's burst at 0 (looping only); 1.35 s its second burst.
    fx.simulate(0.5f);
    fx.simulate(0.25f);
    EXPECT_EQ(fx.particleCount(), c.aliveAfterTwoCycles);
    EXPECT_EQ(fx.isPlaying(), c.looping);
  }
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheParticlesAge) {
  ParticleSystem& fx = system(false);
  fx.size = {0.2f, 1.0f};
  fx.setColourOverLifetime({1, 0, 0, 1}, {0, 0, 1, 0});
  fx.play();
  fx.emit(1);
  fx.simulate(0.5f);
  const ParticleSystem::Particle& p = fx.particles()[0];
  // Halfway through its one second life: 0.2 + 0.5 × (1.0 - 0.2) = 0.6, while red and alpha both
  // fall from 1 to 0 and stand at 0.5.
  EXPECT_NEAR(fx.particleSize(p), 0.6f, 1e-5f);
  EXPECT_NEAR(fx.particleColour(p).r, 0.5f, 1e-5f);
  EXPECT_NEAR(fx.particleColour(p).a, 0.5f, 1e-5f);
  fx.stop(true);
  EXPECT_FALSE(fx.isAlive());
}

}  // namespace
