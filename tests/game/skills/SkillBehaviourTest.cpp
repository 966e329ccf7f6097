/*
 * Checks when a skill projectile explodes, how often, and what it leaves behind. Most tests call
 * the contact handlers directly with a chosen collider or an empty collision, so the outcome
 * depends on the projectile's fields and not on a flight; the last test lets physics deliver the
 * contact. An explosion shows in three places: an "explosion" event in the trace, a new object
 * under the game's trash, and the projectile being destroyed. A Ref to the projectile turns null
 * once a step has removed it, which is how the tests tell whether it survived.
 */
#include "game/skills/SkillBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Game.h"
#include "tests/game/skills/SkillsFixture.h"

namespace {

using Quorvex::SkillBehaviour;

// Projectiles get "FireExplosion" by default, the one name registered in SetUp. A test that uses
// another name has to register it before the projectile explodes.
class SkillBehaviourTest : public QuorvexTest::SkillsFixture {
 protected:
  void SetUp() override {
    SkillsFixture::SetUp();
    // Must follow the base SetUp, which creates the resources object that holds the explosions.
    addExplosion("FireExplosion");
  }

  // A live projectile with a trigger sphere; `configure` sets its fields before it is created.
  template <class Configure>
  SkillBehaviour& projectile(Configure configure, const glm::vec3& position = glm::vec3(0.0f)) {
    engine::GameObject& shot = object("Shot", position, false);
    // Kinematic, so the projectile is not pushed around by whatever it overlaps.
    body(shot, true);
    shot.addComponent<engine::SphereCollider>().setIsTrigger(true);
    auto& skill = shot.addComponent<SkillBehaviour>();
    skill.explosionName = "FireExplosion";
    // Runs after the default explosion name is set, so a test can override it, and before
    // activation, so the behaviour wakes with its final fields.
    configure(skill);
    shot.setActive(true);
    return skill;
  }
  SkillBehaviour& projectile() {
    return projectile([](SkillBehaviour&) {});
  }
  engine::Collider& other(const std::string& tag, bool destructible = false) {
    engine::GameObject& thing = object("Other");
    thing.setTag(tag);
    if (destructible) thing.addComponent<QuorvexTest::DestructibleObjet>();
    return thing.addComponent<engine::BoxCollider>();
  }
  std::size_t explosionsInTrash() const {
    std::size_t count = 0;
    // Adds 1 for a matching name and 0 otherwise, looking at direct children of the trash only.
    for (const engine::Transform* child : game->trash->children()) count += child->name() == "FireExplosion";
    return count;
  }
};

TEST_F(SkillBehaviourTest, TriggerContactsExplodeOnListedTagsAndOnPropsOnly) {
  struct Case {
    std::string otherTag;
    bool destructible;
    std::vector<std::string> triggerTags;
    bool explodes;
  };
  const Case cases[] = {
      {"Enemy", false, {"Ground", "Enemy"}, true},
      {"Enemy", false, {"Ground"}, false},
      {"Untagged", false, {}, false},
      {"Untagged", true, {}, true},  // an untagged prop still counts
      {"Untagged", true, {"Enemy"}, true},
  };
  for (const Case& c : cases) {
    engine::Ref<SkillBehaviour> skill =
        &projectile([&](SkillBehaviour& s) { s.triggerTags = c.triggerTags; });
    // The trace runs on through the cases, so each case is judged by how many events it adds.
    const std::size_t before = events("explosion").size();
    skill->onTriggerEnter(other(c.otherTag, c.destructible));
    // The projectile is removed during the step; only then does the Ref read as null.
    frame();
    EXPECT_EQ(events("explosion").size() - before, c.explodes ? 1u : 0u)
        << c.otherTag << " prop " << c.destructible;
    EXPECT_EQ(skill == nullptr, c.explodes) << "an explosion takes the object's place";
    // A projectile that did not explode would still be around for the next case.
    if (skill) world.destroy(skill->gameObject());
    frame();
  }
}

TEST_F(SkillBehaviourTest, ImmediateExplosionsRollTheChance) {
  struct Case {
    int chance;
    int low;
    int high;
  };
  // 200 contacts on fresh projectiles each.
  const Case cases[] = {{0, 200, 200}, {1, 200, 200}, {4, 30, 70}};
  for (const Case& c : cases) {
    int exploded = 0;
    for (int i = 0; i < 200; ++i) {
      engine::Ref<SkillBehaviour> skill = &projectile([&](SkillBehaviour& s) { s.chance = c.chance; });
      skill->onCollisionEnter(engine::Collision{});
      // An exploding object is marked as destroyed within the call and can still be read until the
      // next step, so no frame is needed for each contact.
      exploded += skill->gameObject().isDestroyed();
      if (!skill->gameObject().isDestroyed()) world.destroy(skill->gameObject());
    }
    frame();
    EXPECT_GE(exploded, c.low) << "chance " << c.chance;
    EXPECT_LE(exploded, c.high) << "chance " << c.chance;
  }
}

TEST_F(SkillBehaviourTest, ADelayedExplosionComesOnceAfterItsDelayAndIgnoresLaterContacts) {
  engine::Ref<SkillBehaviour> skill = &projectile([](SkillBehaviour& s) {
    s.delay = 0.5f;
    s.chance = 1000;  // never rolled for a delayed explosion
  });
  skill->onCollisionEnter(engine::Collision{});
  // The first contact closes the projectile to further ones while its delay runs.
  EXPECT_FALSE(skill->canExplode());
  run(0.2f);
  skill->onCollisionEnter(engine::Collision{});
  // A contact with a prop would explode a fresh projectile; here it comes 0.2 s into the delay and
  // must change nothing.
  skill->onTriggerEnter(other("Untagged", true));
  run(0.2f);
  EXPECT_TRUE(skill) << "still waiting at 0.4 s";
  EXPECT_TRUE(events("explosion").empty());
  // This reaches 0.6 s, past the delay of 0.5 s counted from the first contact. Had the contacts
  // at 0.2 s restarted the delay, the explosion would not be due before 0.7 s.
  run(0.2f);
  EXPECT_FALSE(skill);
  EXPECT_EQ(events("explosion").size(), 1u);
  EXPECT_EQ(explosionsInTrash(), 1u);
}

TEST_F(SkillBehaviourTest, CollisionsExplodeOnlyWithOnContact) {
  engine::Ref<SkillBehaviour> skill = &projectile([](SkillBehaviour& s) { s.onContact = false; });
  skill->onCollisionEnter(engine::Collision{});
  frame();
  EXPECT_TRUE(skill);
  EXPECT_TRUE(events("explosion").empty());
}

TEST_F(SkillBehaviourTest, DeathExplosionsComeOnceFromAnObjectThatIsDestroyed) {
  struct Case {
    bool onDeathExplosion;
    bool contactFirst;
    std::size_t explosions;
  };
  // The third case is the delicate one: the contact explodes and destroys the object, and that
  // destruction must not set off the death explosion as well. The last shows that a contact
  // explodes without the death flag.
  const Case cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 1}, {false, true, 1}};
  for (const Case& c : cases) {
    const std::size_t before = events("explosion").size();
    // A plain reference is enough, as the projectile is not touched after the step that removes
    // it.
    SkillBehaviour& skill = projectile([&](SkillBehaviour& s) { s.onDeathExplosion = c.onDeathExplosion; });
    if (c.contactFirst) {
      skill.onCollisionEnter(engine::Collision{});
    } else {
      world.destroy(skill.gameObject());
    }
    frame();
    EXPECT_EQ(events("explosion").size() - before, c.explosions)
        << "death explosion " << c.onDeathExplosion << ", contact first " << c.contactFirst;
  }
}

TEST_F(SkillBehaviourTest, TheExplosionReplacesTheObjectUnderTheTrashWithTheCueOfItsName) {
  struct Case {
    std::string explosion;
    std::vector<std::string> cues;
  };
  const Case cases[] = {
      {"FireExplosion", {"PlayExplosionSimple"}},
      {"IceExplosion", {"PlayIceExplosion"}},
      {"IceBallsExplosion", {"PlayIceExplosion"}},
      {"MeteorExplosion", {"PlayExplosionMeteor"}},
      {"InsectsExplosion", {"PlayExplosionSimple", "PlayInvokeQueenBugsSound"}},
      {"BatsExplosion", {"PlayInvokeBugsSound"}},
      {"BubbleExplosion", {"PlayBubbleBlastSound"}},
      {"WaterExplosion", {}},
  };
  for (const Case& c : cases) {
    // SetUp has already registered "FireExplosion"; a second entry would duplicate its name.
    if (c.explosion != "FireExplosion") addExplosion(c.explosion);
    const glm::vec3 at{1.0f, 2.0f, 3.0f};
    SkillBehaviour& skill = projectile([&](SkillBehaviour& s) { s.explosionName = c.explosion; }, at);
    // Opened after the projectile is built, so the cues compared below come from the explosion
    // alone.
    engine::Trace::openMemory();
    skill.Explode();
    EXPECT_EQ(cues(), c.cues) << c.explosion;
    frame();
    // Explosions of earlier cases may still lie in the trash; the newest child is the one made
    // here.
    const engine::Transform& spawned = *game->trash->children().back();
    EXPECT_EQ(spawned.name(), c.explosion);
    EXPECT_EQ(spawned.position(), at);
  }
}

TEST_F(SkillBehaviourTest, ALaunchedProjectileFliesStraightIntoATaggedTrigger) {
  engine::GameObject& wall = object("Wall", {0.0f, 0.0f, 3.0f});
  wall.setTag("Enemy");
  body(wall, true);
  wall.addComponent<engine::BoxCollider>().setIsTrigger(true);
  engine::Ref<SkillBehaviour> skill = &projectile([](SkillBehaviour& s) {
    s.triggerTags = {"Enemy"};
    s.speed = 10.0f;
  });
  // At 10 m/s from the origin the projectile is at z = 1 after 0.1 s. The full 0.4 s would carry
  // it to z = 4, through the trigger at z = 3.
  skill->LaunchForward({0.0f, 0.0f, 1.0f});
  run(0.1f);
  ASSERT_TRUE(skill);
  EXPECT_NEAR(skill->transform().position().z, 1.0f, 0.05f);
  EXPECT_NEAR(skill->transform().position().x, 0.0f, 1e-4f);
  run(0.3f);
  EXPECT_FALSE(skill);
  ASSERT_EQ(events("explosion").size(), 1u);
  EXPECT_EQ(explosionsInTrash(), 1u);
}

}  // namespace
