/*
 * Steps a small physics world at 50 frames per second and checks how thrown blades fly, stick and
 * clean up, and how a bumper finds its height. Objects are built inactive, given their body,
 * collider and behaviour, then activated, so the behaviour starts with its fields in place.
 * Results are read from transforms, bodies, the game's trash node and the trace kept in memory.
 * Tests that loop over cases tear their objects down and step once more before the next case.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/skills/BumperProject.h"
#include "game/skills/Kunai.h"
#include "game/skills/KunaiSpawner.h"
#include "game/skills/Shuriken.h"
#include "tests/game/skills/SkillsFixture.h"

namespace {

using Quorvex::Kunai;
using Quorvex::KunaiSpawner;
using Quorvex::Shuriken;

// The wall and the target share one box, 0.2 deep along z, and differ in the body: a blade meets
// bare geometry on the first and a rigid body on the second. Placed at z = 2, the near face of
// either lies at z = 1.9, so a blade of radius 0.1 touches it with its centre at 1.8.
class ProjectilesTest : public QuorvexTest::SkillsFixture {
 protected:
  // A small dynamic blade heading along +z at `speed`.
  template <class Blade>
  Blade& blade(const std::string& name, const glm::vec3& position, float speed) {
    engine::GameObject& thing = object(name, position, false);
    thing.addComponent<engine::SphereCollider>().setRadius(0.1f);
    body(thing).setVelocity({0.0f, 0.0f, speed});
    auto& behaviour = thing.addComponent<Blade>();
    thing.setActive(true);
    // Sets the velocity again once the object is active, so the blade leaves at `speed` whatever
    // its activation did to the body.
    thing.getComponent<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, speed});
    return behaviour;
  }
  engine::GameObject& wall(const glm::vec3& position) {
    engine::GameObject& thing = object("Wall", position);
    thing.addComponent<engine::BoxCollider>().setSize({4.0f, 4.0f, 0.2f});
    return thing;
  }
  engine::GameObject& target(const glm::vec3& position) {
    engine::GameObject& thing = object("Target", position);
    thing.addComponent<engine::BoxCollider>().setSize({4.0f, 4.0f, 0.2f});
    // Heavy beside the blade, so the hit barely pushes it away.
    body(thing).setMass(50.0f);
    return thing;
  }
};

TEST_F(ProjectilesTest, KunaiRainThrowsOneKunaiPerIntervalUntilTheStop) {
  struct Case {
    float duration;
    float interval;
    int kunai;
  };
  // The first throw comes in the first frame and a throw due at the stop no longer counts. With
  // 0.5 s every 0.2 s the throws fall at about 0, 0.2 and 0.4 s, which makes 3; the next would be
  // due at 0.6 s.
  const Case cases[] = {{3.0f, 0.1f, 30}, {1.0f, 0.25f, 4}, {0.5f, 0.2f, 3}};
  std::shared_ptr<engine::Template> kunai = emptyTemplate("Kunai");
  // This body has no gravity, which would otherwise add to the fall speed that is compared to
  // within 0.01 below.
  body(kunai->root());
  kunai->root().addComponent<Kunai>();
  for (const Case& c : cases) {
    // Starts an empty trace, so the events and cues counted below belong to this case alone.
    engine::Trace::openMemory();
    engine::GameObject& rain = object("KunaiRain", {0.0f, 10.0f, 0.0f}, false);
    rain.transform().setEulerAngles({90.0f, 0.0f, 0.0f});  // throwing straight down
    auto& spawner = rain.addComponent<KunaiSpawner>();
    spawner.pfKunai = {"Kunai", kunai};
    spawner.spawnDuration = c.duration;
    spawner.spawnInterval = c.interval;
    rain.setActive(true);
    frame();
    ASSERT_EQ(game->trash->childCount(), 1u);
    const engine::GameObject& first = game->trash->child(0).gameObject();
    // In the spawner's axes: inside the box, plus one physics step of flight along its forward axis.
    const glm::vec3 local = rain.transform().inverseTransformPoint(first.transform().position());
    // The slack absorbs rounding in the transform back into the spawner's axes.
    const float r = spawner.radiusSpawn + 1e-3f;
    EXPECT_LE(std::abs(local.x), r);
    EXPECT_LE(std::abs(local.y), r);
    EXPECT_GE(local.z, -r);
    EXPECT_LE(local.z, r + spawner.forceThrow * kFrame);
    // The spawner is pitched by 90 degrees, so its forward axis points along -y in the world. At
    // 50 m/s one step of 0.02 s covers 1 m.
    EXPECT_NEAR(glm::distance(first.getComponent<engine::Rigidbody>()->velocity(), {0.0f, -50.0f, 0.0f}),
                0.0f, 1e-2f);
    // Runs half a second past the stop, so a throw that came too late would show up in the counts.
    run(c.duration + 0.5f);
    EXPECT_EQ(spawner.spawned(), c.kunai) << c.duration << " s every " << c.interval << " s";
    EXPECT_EQ(events("kunai_spawned").size(), static_cast<std::size_t>(c.kunai));
    EXPECT_EQ(cues(), std::vector<std::string>(static_cast<std::size_t>(c.kunai), "PlayKunaiRain"));
    // The last kunai was thrown before the stop, so one more lifetime from here outlasts it too.
    run(Quorvex::KunaiSpawner::KUNAI_LIFE);
    EXPECT_EQ(game->trash->childCount(), 0u) << "each kunai goes 3 s after its throw";
    // The spawner has to be gone before the next case, which expects exactly one kunai in the
    // trash after its first frame.
    world.destroy(rain);
    frame();
  }
}

TEST_F(ProjectilesTest, AKunaiHangsOnTheBodyItHitsAndFallsWhenTheBodyGoes) {
  engine::Ref<engine::GameObject> hit = &target({0.0f, 0.0f, 2.0f});
  Kunai& kunai = blade<Kunai>("Kunai", {0.0f, 0.0f, 0.0f}, 10.0f);
  // At 10 m/s the blade needs about 0.18 s to reach the target, so 0.4 s covers the hit and some
  // time hanging on it.
  run(0.4f);
  ASSERT_NE(kunai.joint(), nullptr);
  EXPECT_EQ(kunai.joint()->connectedBody(), hit->getComponent<engine::Rigidbody>());
  EXPECT_TRUE(kunai.joint()->isHolding());
  // Sticking in a body is silent; the impact cue belongs to geometry without a body, as the next
  // test shows.
  EXPECT_TRUE(cues().empty());
  world.destroy(*hit);
  // Two steps leave time for the target to go and for the kunai to react by dropping its joint.
  frame();
  frame();
  EXPECT_EQ(kunai.joint(), nullptr);
  EXPECT_EQ(kunai.gameObject().getComponent<engine::FixedJoint>(), nullptr) << "the joint is removed";
}

TEST_F(ProjectilesTest, AKunaiSticksInPlaceInGeometryWithoutABody) {
  wall({0.0f, 0.0f, 2.0f});
  Kunai& kunai = blade<Kunai>("Kunai", {0.0f, 0.0f, 0.0f}, 10.0f);
  run(0.4f);
  EXPECT_EQ(kunai.joint(), nullptr);
  const auto* kunaiBody = kunai.gameObject().getComponent<engine::Rigidbody>();
  ASSERT_NE(kunaiBody, nullptr);
  // With no body to join, the kunai is held by turning its own body kinematic.
  EXPECT_TRUE(kunaiBody->isKinematic());
  EXPECT_EQ(cues(), std::vector<std::string>{"PlayKunaiImpact"});
}

TEST_F(ProjectilesTest, AShurikenSpinsUntilItHitsThenSticksInTheEnemy) {
  Quorvex::Enemy& foe = enemy("Foe", {0.0f, 0.0f, 3.0f});
  foe.gameObject().getComponent<engine::Rigidbody>()->setMass(50.0f);
  // The hit would kill the enemy and remove the shuriken stuck in it; here it has to stay.
  foe.SetInvincible(10.0f);
  engine::GameObject& thrown = object("Shuriken", {0.0f, 0.0f, 0.0f}, false);
  thrown.addComponent<engine::SphereCollider>().setRadius(0.1f);
  body(thrown);
  Shuriken& shuriken = thrown.addComponent<Shuriken>();
  // A force of 500 over one step of 0.02 s is an impulse of 10.
  shuriken.forceForward = 500.0f;  // 10 m/s after the first step
  thrown.setActive(true);
  frame();
  frame();
  EXPECT_NEAR(thrown.transform().localEulerAngles().y, 6.0f, 1e-3f);
  EXPECT_NEAR(thrown.getComponent<engine::Rigidbody>()->velocity().z, 10.0f, 1e-3f);
  // Half a second at 10 m/s is 5 m of travel, well beyond the enemy at z = 3.
  run(0.5f);
  ASSERT_TRUE(shuriken.hit);
  const auto* thrownBody = thrown.getComponent<engine::Rigidbody>();
  ASSERT_NE(thrownBody, nullptr);
  EXPECT_TRUE(thrownBody->isKinematic());
  EXPECT_EQ(thrown.transform().parent(), &foe.transform());
  // The angle is local to the enemy, now the parent, so a turn of the enemy itself would not pass
  // for spin.
  const float spin = thrown.transform().localEulerAngles().y;
  run(0.2f);
  EXPECT_FLOAT_EQ(thrown.transform().localEulerAngles().y, spin) << "no spin once stuck";
  EXPECT_EQ(cues(), std::vector<std::string>{"PlayShurikensImpactSound"});
  const std::vector<nlohmann::json> hits = events("shuriken_hit");
  // The shuriken has stayed in the enemy for a while by now, and the contact must still be
  // recorded once.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].at("hit").get<std::string>(), "Foe");
  EXPECT_EQ(events("skill_hit").size(), 1u);
}

// The blades start 1 m apart and close at 10 m/s. With radii of 0.1 they meet after about 0.08 s,
// well inside the 0.3 s run.
TEST_F(ProjectilesTest, ShurikensDoNotStickInEachOther) {
  Shuriken& a = blade<Shuriken>("ShurikenA", {0.0f, 0.0f, 0.0f}, 5.0f);
  Shuriken& b = blade<Shuriken>("ShurikenB", {0.0f, 0.0f, 1.0f}, -5.0f);
  // Cleared before the first step, where the throwing force would act, so both keep just the speed
  // given by `blade`.
  a.forceForward = 0.0f;
  b.forceForward = 0.0f;
  run(0.3f);
  EXPECT_FALSE(a.hit);
  EXPECT_FALSE(b.hit);
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_TRUE(cues().empty());
}

TEST_F(ProjectilesTest, TheBumperDropsOnTheGroundBelowOrToTheNinjasHeight) {
  struct Case {
    float height;
    const char* groundLayer;
    float bumperY;
  };
  // The height of 2.5 is what the bumper falls back to when its ray finds no ground.
  player->transform().setPosition({0.0f, 2.5f, -10.0f});
  const int ground = engine::Layers::nameToLayer("Ground");
  const Case cases[] = {
      {5.0f, "Ground", 0.0f},
      {14.0f, "Ground", 0.0f},
      {16.0f, "Ground", 2.5f},  // out of the ray's 15 m
      {5.0f, "Decors", 2.5f},   // not a ground layer
  };
  for (const Case& c : cases) {
    engine::GameObject& floor = object("Floor", {0.0f, -0.5f, 0.0f});
    floor.setLayer(engine::Layers::nameToLayer(c.groundLayer));
    // One unit thick and centred at -0.5, so the top of the floor lies at y = 0.
    floor.addComponent<engine::BoxCollider>().setSize({40.0f, 1.0f, 40.0f});
    frame();
    engine::GameObject& projector = object("LineBumper", {3.0f, c.height, 4.0f}, false);
    engine::GameObject& part = world.createGameObject("Bumper", &projector.transform());
    auto& drop = projector.addComponent<Quorvex::BumperProject>();
    // The field takes a mask of layers, so the layer index is turned into its bit.
    drop.layer = static_cast<int>(engine::Layers::bit(ground));
    drop.bumper = &part;
    // The bumper is placed during activation: its position is read right after, with no step
    // between.
    projector.setActive(true);
    const glm::vec3 placed = part.transform().position();
    EXPECT_NEAR(placed.y, c.bumperY, 1e-3f) << "from " << c.height << " over " << c.groundLayer;
    EXPECT_NEAR(placed.x, 3.0f, 1e-3f);
    EXPECT_NEAR(placed.z, 4.0f, 1e-3f);
    // A "Ground" floor left over from an earlier case would catch the ray of the "Decors" case and
    // put the bumper at 0.
    world.destroy(floor);
    world.destroy(projector);
    frame();
  }
}

}  // namespace
