/*
 * Lets a black hole act on enemies and props for single physics steps and compares their
 * velocities with worked values. Enemies are given a velocity towards the hole, while marked props
 * are dragged by a force and so gain speed step by step. Destroying the hole stops the enemies in
 * its reach. The last test calls the physics update directly to measure its allocations and its
 * limit on colliders.
 */
#include "game/skills/BlackHole.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/Enemy.h"
#include "tests/game/skills/SkillsFixture.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using Quorvex::BlackHole;

class BlackHoleTest : public QuorvexTest::SkillsFixture {
 protected:
  BlackHole& hole(const glm::vec3& position = glm::vec3(0.0f)) {
    return object("BlackHole", position).addComponent<BlackHole>();
  }
  // The marker component is what tells one prop from another; collider and body are the same for
  // both kinds.
  template <class Marker>
  engine::Rigidbody& prop(const std::string& name, const glm::vec3& position) {
    engine::GameObject& thing = object(name, position);
    thing.addComponent<engine::BoxCollider>();
    thing.addComponent<Marker>();
    return body(thing);
  }
  static glm::vec3 velocityOf(const Quorvex::Enemy& foe) {
    return foe.gameObject().getComponent<engine::Rigidbody>()->velocity();
  }
};

// The speed equals the distance: 10 units away gives 10 units per second, 4 away gives 4. The
// enemy at 6 is near enough but spared by its "Decors" layer, and the one at 25 is beyond the
// reach.
TEST_F(BlackHoleTest, EnemiesFlyInFasterTheFartherTheyAreExceptOnDecorsAndOutOfReach) {
  struct Case {
    glm::vec3 position;
    const char* layer;
    glm::vec3 velocity;
  };
  const Case cases[] = {
      {{10.0f, 0.0f, 0.0f}, "Enemy", {-10.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, -4.0f}, "Enemy", {0.0f, 0.0f, 4.0f}},
      {{0.0f, 0.0f, 6.0f}, "Decors", {0.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, 25.0f}, "Enemy", {0.0f, 0.0f, 0.0f}},
  };
  std::vector<Quorvex::Enemy*> foes;
  for (const Case& c : cases) {
    Quorvex::Enemy& foe = enemy("Foe", c.position);
    foe.gameObject().setLayer(engine::Layers::nameToLayer(c.layer));
    foes.push_back(&foe);
  }
  frame();
  hole();
  frame();  // one physics step
  for (std::size_t i = 0; i < foes.size(); ++i) {
    const glm::vec3 v = velocityOf(*foes[i]);
    EXPECT_NEAR(glm::distance(v, cases[i].velocity), 0.0f, 1e-3f) << "enemy " << i;
  }
}

TEST_F(BlackHoleTest, PropsAndBarrelsAreDraggedByASteadyForceAndLoseTheirTweens) {
  engine::Rigidbody& crate = prop<QuorvexTest::DestructibleObjet>("Crate", {8.0f, 0.0f, 0.0f});
  engine::Rigidbody& barrel = prop<QuorvexTest::TNT>("Barrel", {0.0f, 0.0f, 15.0f});
  // It has a collider and a body like the other two but no marker component, so it shows that the
  // marker decides.
  engine::Rigidbody& rock = body(object("Rock", {0.0f, 0.0f, -5.0f}));
  rock.gameObject().addComponent<engine::BoxCollider>();
  // The tween lasts 10 s, far longer than the test, so it can end here only by being cancelled.
  tweens.scaleTo(crate.transform(), 3.0f, 10.0f);
  frame();
  ASSERT_TRUE(tweens.isTweening(crate.transform()));
  BlackHole& pull = hole();
  pull.pullForceOnDestructibles = 10.0f;
  frame();
  // 10 N on 1 kg for one 0.02 s step: 0.2 m/s towards the hole, whatever the distance.
  EXPECT_NEAR(glm::distance(crate.velocity(), glm::vec3(-0.2f, 0.0f, 0.0f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(barrel.velocity(), glm::vec3(0.0f, 0.0f, -0.2f)), 0.0f, 1e-3f);
  EXPECT_EQ(rock.velocity(), glm::vec3(0.0f)) << "a plain body is not pulled";
  EXPECT_FALSE(tweens.isTweening(crate.transform()));
}

TEST_F(BlackHoleTest, WhenItGoesTheEnemiesWithinItsRadiusDropWhereTheyAre) {
  playStep({{5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 30.0f}});
  Quorvex::Enemy& near = *stepEnemies[0];
  Quorvex::Enemy& far = *stepEnemies[1];
  engine::Ref<BlackHole> pull = &hole();
  frame();
  ASSERT_GT(glm::length(velocityOf(near)), 4.0f);
  // A speed set by hand makes a wrongly stopped enemy visible; at rest it would look the same
  // whether it was touched or not.
  far.gameObject().getComponent<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, 1.0f});
  world.destroy(pull->gameObject());
  frame();
  ASSERT_FALSE(pull);
  EXPECT_EQ(velocityOf(near), glm::vec3(0.0f));
  EXPECT_NEAR(velocityOf(far).z, 1.0f, 1e-3f) << "out of reach: not touched";
}

TEST_F(BlackHoleTest, APhysicsStepAllocatesNothingAndTakesAtMostAHundredColliders) {
  // Tracing is closed so that its strings do not count as allocations of the physics step.
  engine::Trace::close();
  std::vector<Quorvex::Enemy*> foes;
  // A grid of 10 by 11 enemies. From the hole 10 above, the farthest corner is about 12.2 away, so
  // the whole grid lies in reach and only the collider limit can leave enemies out.
  for (int i = 0; i < 110; ++i)
    foes.push_back(
        &enemy("Foe", {static_cast<float>(i % 10) - 5.0f, 0.0f, static_cast<float>(i / 10) - 5.0f}));
  prop<QuorvexTest::DestructibleObjet>("Crate", {0.0f, 3.0f, 0.0f});
  tweens.reserve(8);
  frame();
  BlackHole& pull = hole({0.0f, 10.0f, 0.0f});
  // One call before counting lets first-time set-up happen outside the measurement.
  pull.fixedUpdate();
  AllocationCounter counter;
  for (int i = 0; i < 20; ++i) pull.fixedUpdate();
  EXPECT_EQ(counter.count(), 0);
  int pulled = 0;
  // The comparison adds 1 for an enemy that has been set moving and 0 for one at rest.
  for (const Quorvex::Enemy* foe : foes) pulled += glm::length(velocityOf(*foe)) > 0.0f;
  EXPECT_EQ(pulled, 100 - 1) << "the crate takes one of the hundred places";
}

}  // namespace
