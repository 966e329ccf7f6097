/*
 * Sets up overlapping, falling and swept objects, steps the physics world and checks which contact
 * hooks they hear. An object passed to listen adds lines such as "blade enter wall" to a log;
 * take() hands that log over and leaves it empty, so a comparison covers the steps since the
 * previous take. The tests cover when enter, stay and exit come, which kinds of pairs make a
 * contact at all, and what removal, reparenting, layers, resizing or a trigger switch does to a
 * live one. The last two watch the trace and the allocation count instead of the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Trace.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using physics_test::PhysicsTest;

using ContactTest = PhysicsTest;

// Keeps the last collision its object heard.
class CollisionCatcher : public engine::Behaviour {
  ENGINE_COMPONENT(CollisionCatcher)

 public:
  void onCollisionEnter(const engine::Collision& c) override { last = c; }
  engine::Collision last;
};

// Counts trigger stays without allocating.
class StayCounter : public engine::Behaviour {
  ENGINE_COMPONENT(StayCounter)

 public:
  void onTriggerStay(engine::Collider&) override { ++stays; }
  int stays = 0;
};

// A backward search from position 0 can match at the start alone, so this is a starts-with test:
// "enemy" keeps "enemy exit fire" and drops "fire exit enemy". The order of the lines is kept.
std::vector<std::string> linesOf(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// A kinematic trigger sweeps through a static box; the expected hook of each step follows from
// whether the two overlap on that step and on the one before.
TEST_F(ContactTest, TriggerSweepingThroughABoxHearsOneEnterAStayEachStepAndOneExit) {
  engine::GameObject& wall = object("wall", {0.0f, 0.0f, 0.0f});
  box(wall, {1.0f, 1.0f, 1.0f});
  listen(wall);
  engine::GameObject& blade = object("blade", {-2.0f, 0.0f, 0.0f});
  engine::Rigidbody& rb = body(blade, true);
  sphere(blade, 0.25f, true);
  listen(blade);

  bool touchedBefore = false;
  for (int k = 1; k <= 14; ++k) {
    const float x = -2.0f + 0.3f * static_cast<float>(k);
    rb.movePosition({x, 0.0f, 0.0f});
    step();
    // The box reaches 0.5 from its centre and the sphere 0.25, so they overlap below 0.75. x is
    // -0.8 at step 4 and -0.5 at step 5, which is the enter; steps 6 to 9 (up to 0.7) are stays,
    // and step 10 at 1.0 is the exit. No position comes close enough to the limit for rounding to
    // change the answer.
    const bool touching = std::abs(x) < 0.75f;
    std::vector<std::string> expected;
    if (touching && !touchedBefore) expected = {"blade enter wall", "wall enter blade"};
    if (touching && touchedBefore) expected = {"blade stay wall", "wall stay blade"};
    if (!touching && touchedBefore) expected = {"blade exit wall", "wall exit blade"};
    EXPECT_EQ(take(), expected) << "step " << k << " at x = " << x;
    touchedBefore = touching;
  }
  // The kinematic body has to land exactly on its last target; both sides use the same float
  // expression, so no tolerance is needed.
  EXPECT_EQ(blade.transform().position().x, -2.0f + 0.3f * 14.0f);
}

enum class Removal { DisableCollider, DeactivateObject, DestroyObject };

struct RemovalCase {
  const char* name;
  Removal removal;
  // An object that stays active hears the exit of its disabled collider; one that is deactivated
  // or destroyed hears nothing.
  std::vector<std::string> removedSideHears;
};

class ContactRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ContactRemovalTest, OtherSideHearsOneExitAndNothingAfter) {
  engine::GameObject& enemy = object("enemy", {0.0f, 0.0f, 0.0f});
  body(enemy, true);
  box(enemy, {1.0f, 2.0f, 1.0f});
  listen(enemy);
  engine::GameObject& fire = object("fire", {0.3f, 0.0f, 0.0f});
  body(fire, true);
  engine::SphereCollider& flame = sphere(fire, 0.5f, true);
  listen(fire);
  step();
  ASSERT_EQ(take(), (std::vector<std::string>{"enemy enter fire", "fire enter enemy"}));

  switch (GetParam().removal) {
    case Removal::DisableCollider:
      flame.setEnabled(false);
      break;
    case Removal::DeactivateObject:
      fire.setActive(false);
      break;
    case Removal::DestroyObject:
      world.destroy(fire);
      break;
  }
  world.step(0.0f);  // a frame without a fixed step: the exit comes from the removal itself
  const std::vector<std::string> heard = take();
  EXPECT_EQ(linesOf(heard, "enemy"), std::vector<std::string>{"enemy exit fire"});
  EXPECT_EQ(linesOf(heard, "fire"), GetParam().removedSideHears);
  // The exit alone would not show that the pair is forgotten: a leftover one could still bring
  // stays or a second exit in the steps that follow.
  EXPECT_EQ(physics.contactPairCount(), 0);
  step(3);
  EXPECT_TRUE(take().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Removals, ContactRemovalTest,
    ::testing::Values(RemovalCase{"DisableCollider", Removal::DisableCollider, {"fire exit enemy"}},
                      RemovalCase{"DeactivateObject", Removal::DeactivateObject, {}},
                      RemovalCase{"DestroyObject", Removal::DestroyObject, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ContactTest, ObjectWhoseDestructionWasRequestedHearsNothing) {
  engine::GameObject& enemy = object("enemy", {0.0f, 0.0f, 0.0f});
  body(enemy, true);
  box(enemy, {1.0f, 2.0f, 1.0f});
  listen(enemy);
  engine::GameObject& fire = object("fire", {0.3f, 0.0f, 0.0f});
  body(fire, true);
  sphere(fire, 0.5f, true);
  listen(fire);

  // The two overlap from the start (0.3 apart), so without this request the first step would log
  // an enter on both sides. The survivor hears nothing either, as no pair is made.
  world.destroy(enemy);  // earlier in the frame whose fixed step would make the contact
  step(3);

  EXPECT_EQ(take(), std::vector<std::string>{});
  EXPECT_EQ(physics.contactPairCount(), 0);
}

struct PairingCase {
  const char* name;
  // The kinematic flag of a side without a body is not read.
  bool firstBody, firstKinematic, firstTrigger;
  bool secondBody, secondKinematic, secondTrigger;
  std::vector<std::string> heard;
};

class ContactPairingTest : public PhysicsTest, public ::testing::WithParamInterface<PairingCase> {};

// Two overlapping spheres of every kind of pair, one step.
TEST_P(ContactPairingTest, ReportsWhatThePairKindAllows) {
  const PairingCase& c = GetParam();
  engine::GameObject& a = object("a", {0.0f, 0.0f, 0.0f});
  if (c.firstBody) body(a, c.firstKinematic);
  sphere(a, 0.5f, c.firstTrigger);
  listen(a);
  // The centres are 0.6 apart and the radii add up to 1.0, so the spheres overlap in every row. b
  // has no listener, which is why heard holds lines of a alone.
  engine::GameObject& b = object("b", {0.6f, 0.0f, 0.0f});
  if (c.secondBody) body(b, c.secondKinematic);
  sphere(b, 0.5f, c.secondTrigger);
  step();
  EXPECT_EQ(take(), c.heard);
}

// The rows follow two rules. A pair with a trigger gives an enter when at least one side has a
// body, kinematic or dynamic. A pair of solids needs a dynamic side to give a collision, so
// kinematic against kinematic or static stays silent.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ContactPairingTest,
    ::testing::Values(
        PairingCase{"KinematicTriggerKinematicSolid", true, true, true, true, true, false, {"a enter b"}},
        PairingCase{"KinematicTriggerKinematicTrigger", true, true, true, true, true, true, {"a enter b"}},
        PairingCase{"KinematicTriggerStaticSolid", true, true, true, false, false, false, {"a enter b"}},
        PairingCase{"StaticTriggerKinematicSolid", false, false, true, true, true, false, {"a enter b"}},
        PairingCase{"StaticTriggerStaticSolid", false, false, true, false, false, false, {}},
        PairingCase{"KinematicSolidKinematicSolid", true, true, false, true, true, false, {}},
        PairingCase{"KinematicSolidStaticSolid", true, true, false, false, false, false, {}},
        PairingCase{"DynamicSolidStaticSolid", true, false, false, false, false, false, {"a collision b"}},
        PairingCase{"DynamicTriggerStaticSolid", true, false, true, false, false, false, {"a enter b"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ContactTest, BoxLandingOnTheFloorCollidesOnceAndNotAgainWhileResting) {
  listen(floor());
  engine::GameObject& crate = object("crate", {0.0f, 2.0f, 0.0f});
  body(crate, false, true);
  box(crate, {1.0f, 1.0f, 1.0f});
  listen(crate);
  // The crate's underside starts 1.5 above the floor, so the steps cover the fall and the rest
  // after it; a contact that broke and formed again while settling would add lines.
  step(150);
  EXPECT_EQ(take(), (std::vector<std::string>{"crate collision floor", "floor collision crate"}));
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, CollisionCarriesContactPointsNormalAndBody) {
  floor();
  engine::GameObject& crate = object("crate", {0.0f, 1.0f, 0.0f});
  engine::Rigidbody& rb = body(crate, false, true);
  box(crate, {1.0f, 1.0f, 1.0f});
  auto& catcher = crate.addComponent<CollisionCatcher>();
  rb.setVelocity({0.0f, -3.0f, 0.0f});
  step(30);
  const engine::Collision& c = catcher.last;
  ASSERT_NE(c.collider, nullptr);
  EXPECT_EQ(c.gameObject().name(), "floor");
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GT(c.contactCount, 0);
  for (int i = 0; i < c.contactCount; ++i) {
    // The normal points from the other object to this one: up, out of the floor, as the crate
    // hears it.
    EXPECT_NEAR(c.contacts[static_cast<std::size_t>(i)].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(c.contacts[static_cast<std::size_t>(i)].point.y, 0.0f, 0.05f);
  }
  // This is the other side's velocity minus this one's: a floor at rest and a crate falling at 3
  // give 0 - (-3) = 3, a positive y.
  EXPECT_GT(c.relativeVelocity.y, 1.0f);  // the floor rises towards the falling crate
}

TEST_F(ContactTest, ChildColliderIsPartOfItsBodyAndBothObjectsHear) {
  listen(floor());
  engine::GameObject& enemy = object("enemy", {0.0f, 3.0f, 0.0f});
  body(enemy, false, true);
  listen(enemy);
  // The enemy has no collider of its own. The leg hangs 1 below it and reaches another 0.5 down,
  // so the enemy comes to rest 1.5 above the floor.
  engine::GameObject& leg = world.createGameObject("leg", &enemy.transform());
  leg.transform().setLocalPosition({0.0f, -1.0f, 0.0f});
  box(leg, {0.4f, 1.0f, 0.4f});
  listen(leg);
  step(150);
  EXPECT_NEAR(enemy.transform().position().y, 1.5f, 0.05f);  // the leg stands on the floor
  // The floor hears the leg, the object that carries the collider, while on the other side the
  // hook reaches both the leg and the enemy that owns the body.
  EXPECT_EQ(take(), (std::vector<std::string>{"enemy collision floor", "floor collision leg",
                                              "leg collision floor"}));
}

TEST_F(ContactTest, ColliderBelongsToTheBodyItIsPutUnder) {
  listen(floor());
  engine::GameObject& enemy = object("enemy", {0.0f, 3.0f, 0.0f});
  engine::Rigidbody& rb = body(enemy, false, true);
  sphere(enemy, 0.3f);
  engine::GameObject& shield = object("shield", {0.0f, 1.0f, 0.0f});
  engine::BoxCollider& plate = box(shield, {1.0f, 0.2f, 1.0f});
  ASSERT_TRUE(plate.isStatic());
  EXPECT_TRUE(physics.raycast({0.0f, 2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}).has_value());

  // The move keeps the plate's place in the world, 2 below the enemy (3 - 1). Half the plate's
  // thickness adds 0.1, which makes the resting height 2.1.
  shield.transform().setParent(&enemy.transform());
  step(100);  // falls with the enemy and lands on its plate, 2.1 m below the enemy's centre
  EXPECT_EQ(plate.attachedRigidbody(), &rb);
  EXPECT_NEAR(enemy.transform().position().y, 2.1f, 0.05f);
  EXPECT_EQ(take(), (std::vector<std::string>{"floor collision shield"}));

  // Cut loose, the plate stays where it landed, with its centre at 0.1 and its top at 0.2; the
  // enemy's sphere of radius 0.3 then rests on it at 0.5.
  shield.transform().setParent(nullptr);
  enemy.transform().setPosition({0.0f, 3.0f, 0.0f});
  step(100);  // the plate is static geometry again: the enemy falls onto it
  EXPECT_TRUE(plate.isStatic());
  EXPECT_NEAR(shield.transform().position().y, 0.1f, 1e-4f);
  EXPECT_NEAR(enemy.transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, NothingIsHeardWhileTheApplicationQuits) {
  engine::GameObject& wall = object("wall", {0.0f, 0.0f, 0.0f});
  box(wall, {1.0f, 1.0f, 1.0f});
  listen(wall);
  engine::GameObject& blade = object("blade", {0.2f, 0.0f, 0.0f});
  body(blade, true);
  sphere(blade, 0.25f, true);
  listen(blade);
  step();
  ASSERT_EQ(take().size(), 2u);
  // The two still overlap here, so an exit would be due if quitting were treated like an ordinary
  // removal.
  world.quit();
  EXPECT_TRUE(take().empty());
}

TEST_F(ContactTest, IgnoredLayersMakeNoContactsAndPassThrough) {
  engine::Layers::define(8, "Enemy");
  engine::Layers::define(9, "Decors");
  const int enemyLayer = engine::Layers::nameToLayer("Enemy");
  const int decorsLayer = engine::Layers::nameToLayer("Decors");
  physics.ignoreLayerCollision(enemyLayer, decorsLayer);
  // Asked with the layers swapped, because the setting has to hold in both directions.
  EXPECT_TRUE(physics.getIgnoreLayerCollision(decorsLayer, enemyLayer));

  engine::GameObject& ground = floor();
  ground.setLayer(decorsLayer);
  engine::GameObject& enemy = object("enemy", {0.0f, 1.0f, 0.0f});
  enemy.setLayer(enemyLayer);
  body(enemy, false, true);
  sphere(enemy, 0.5f);
  listen(enemy);
  engine::GameObject& statue = object("statue", {3.0f, 1.5f, 0.0f});
  statue.setLayer(decorsLayer);
  body(statue, true);
  sphere(statue, 0.5f, true);
  listen(statue);
  engine::GameObject& spell = object("spell", {3.0f, 1.5f, 0.3f});
  body(spell, true);
  sphere(spell, 0.5f, true);
  listen(spell);

  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"spell enter statue", "statue enter spell"}));
  step(40);
  EXPECT_LT(enemy.transform().position().y, -1.0f);  // fell through the ignored floor
  // Drops the stays that spell and statue logged during the 40 steps, so that the next take shows
  // the exit alone.
  take();

  // The layer changes while the contact is alive: the pair is now ignored, and the next step ends
  // it with an exit on both sides although they still overlap.
  spell.setLayer(enemyLayer);
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"spell exit statue", "statue exit spell"}));
}

// How one side of an overlapping pair is set up: its body, whether it is a trigger, and whether
// it sits on a layer that ignores the other side's.
enum class BodyKind { None, Kinematic, Dynamic, OnParent, SharedWithOther };
struct PairSetUp {
  BodyKind body;
  bool trigger;
};
struct PairCase {
  const char* what;
  PairSetUp a;
  PairSetUp b;
  bool ignoredLayers;
  bool pairs;
};

// The pair rule, asked of the colliders as they stand, answers what the simulation does with
// them: contacts for exactly the pairs it allows.
TEST_F(ContactTest, ThePairRuleAnswersAsTheSimulationPairs) {
  const PairCase cases[] = {
      {"trigger without a body on static geometry",
       {BodyKind::None, true},
       {BodyKind::None, false},
       false,
       false},
      {"kinematic trigger on static geometry",
       {BodyKind::Kinematic, true},
       {BodyKind::None, false},
       false,
       true},
      {"trigger under a kinematic body on static geometry",
       {BodyKind::OnParent, true},
       {BodyKind::None, false},
       false,
       true},
      {"trigger without a body on a kinematic body",
       {BodyKind::None, true},
       {BodyKind::Kinematic, false},
       false,
       true},
      {"two kinematic solids", {BodyKind::Kinematic, false}, {BodyKind::Kinematic, false}, false, false},
      {"kinematic solid on static geometry",
       {BodyKind::Kinematic, false},
       {BodyKind::None, false},
       false,
       false},
      {"dynamic solid on static geometry", {BodyKind::Dynamic, false}, {BodyKind::None, false}, false, true},
      {"kinematic trigger on ignored layers",
       {BodyKind::Kinematic, true},
       {BodyKind::None, false},
       true,
       false},
      {"two triggers of one body",
       {BodyKind::OnParent, true},
       {BodyKind::SharedWithOther, true},
       false,
       false},
  };
  engine::Layers::define(8, "Enemy");
  engine::Layers::define(9, "Decors");
  const int apart = engine::Layers::nameToLayer("Enemy");
  const int other = engine::Layers::nameToLayer("Decors");
  physics.ignoreLayerCollision(apart, other);
  // The pair rule is given its layer matrix from outside, so this one has to repeat the setting
  // made on the physics world above.
  engine::LayerCollisionMatrix layers;
  layers.setIgnore(apart, other, true);

  std::vector<std::pair<engine::Collider*, engine::Collider*>> pairs;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const PairCase& c = cases[i];
    // A gap of 30 keeps the small spheres of different cases apart, so a single step can run the
    // whole table.
    const glm::vec3 at(30.0f * static_cast<float>(i), 0.0f, 0.0f);
    engine::GameObject* parent = nullptr;
    auto make = [&](const std::string& name, const PairSetUp& side,
                    const glm::vec3& offset) -> engine::Collider& {
      engine::GameObject& o = object(name + std::to_string(i), at + offset);
      if (side.body == BodyKind::Kinematic || side.body == BodyKind::Dynamic)
        body(o, side.body == BodyKind::Kinematic);
      if (side.body == BodyKind::OnParent || side.body == BodyKind::SharedWithOther) {
        // The holder is made once per case, so OnParent on one side and SharedWithOther on the
        // other end up under the same kinematic body.
        if (parent == nullptr) {
          parent = &object("holder" + std::to_string(i), at);
          body(*parent, true);
        }
        o.transform().setParent(&parent->transform());
      }
      listen(o);
      return sphere(o, 0.5f, side.trigger);
    };
    engine::Collider& a = make("a", c.a, {0.0f, 0.0f, 0.0f});
    engine::Collider& b = make("b", c.b, {0.4f, 0.0f, 0.0f});
    if (c.ignoredLayers) {
      a.gameObject().setLayer(apart);
      b.gameObject().setLayer(other);
    }
    pairs.emplace_back(&a, &b);
  }
  step();
  const std::vector<std::string> heard = take();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    // The space after the number keeps "a1" from matching a name like "a10" if the table grows. A
    // collision line counts as well as an enter.
    const bool touched = std::any_of(heard.begin(), heard.end(), [&](const std::string& line) {
      return line.rfind("a" + std::to_string(i) + " ", 0) == 0;
    });
    EXPECT_EQ(touched, cases[i].pairs);
    // Asks the rule about the same colliders without the log, so if it and the simulation
    // disagree, one of the two checks fails.
    EXPECT_EQ(engine::PhysicsWorld::pairs(engine::PhysicsWorld::pairSideOf(*pairs[i].first, layers),
                                          engine::PhysicsWorld::pairSideOf(*pairs[i].second, layers)),
              cases[i].pairs);
  }
}

struct ResizeCase {
  const char* name;
  float radius;
  glm::vec3 center;
};

class ColliderResizeTest : public PhysicsTest, public ::testing::WithParamInterface<ResizeCase> {};

// A trigger 2 m from a static pillar reaches it once its radius or centre changes.
TEST_P(ColliderResizeTest, TakesEffectAtTheNextStep) {
  // The pillar's near face is at x = 1.5 and the trigger reaches 0.5, so nothing touches at first.
  // Radius 1.8 reaches 1.8, and centre 1.2 with radius 0.5 reaches 1.7: either crosses the face.
  engine::GameObject& pillar = object("pillar", {2.0f, 0.0f, 0.0f});
  box(pillar, {1.0f, 1.0f, 1.0f});
  engine::GameObject& bumper = object("bumper", {0.0f, 0.0f, 0.0f});
  body(bumper, true);
  engine::SphereCollider& s = sphere(bumper, 0.5f, true);
  listen(bumper);
  step();
  ASSERT_TRUE(take().empty());

  s.setRadius(GetParam().radius);
  s.setCenter(GetParam().center);
  step();
  EXPECT_EQ(take(), std::vector<std::string>{"bumper enter pillar"});
  // The probe covers x from 1.55 to 1.65, inside both the pillar and the changed trigger, so
  // queries have to see the new shape too. Collide makes the query count triggers, and a buffer of
  // 4 leaves room for an unexpected third hit.
  engine::Collider* found[4] = {};
  EXPECT_EQ(physics.overlapSphereNonAlloc({1.6f, 0.0f, 0.0f}, 0.05f, found, 4, engine::Layers::kAll,
                                          engine::QueryTriggers::Collide),
            2);

  s.setRadius(0.5f);
  s.setCenter({0.0f, 0.0f, 0.0f});
  step();
  EXPECT_EQ(take(), std::vector<std::string>{"bumper exit pillar"});
}

INSTANTIATE_TEST_SUITE_P(Changes, ColliderResizeTest,
                         ::testing::Values(ResizeCase{"Radius", 1.8f, {0.0f, 0.0f, 0.0f}},
                                           ResizeCase{"Center", 0.5f, {1.2f, 0.0f, 0.0f}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ContactTest, TurningATriggerSolidEndsItsTriggerContact) {
  engine::GameObject& enemy = object("enemy", {0.0f, 0.0f, 0.0f});
  body(enemy, true);
  auto& capsule = enemy.addComponent<engine::CapsuleCollider>();
  capsule.setIsTrigger(true);
  listen(enemy);
  engine::GameObject& rock = object("rock", {0.2f, 0.0f, 0.0f});
  box(rock, {0.5f, 0.5f, 0.5f});
  step();
  ASSERT_EQ(take(), std::vector<std::string>{"enemy enter rock"});
  // A kinematic solid and a static solid are not a pair, so the contact ends although the shapes
  // have not moved, and no collision takes its place.
  capsule.setIsTrigger(false);
  step();
  EXPECT_EQ(take(), std::vector<std::string>{"enemy exit rock"});
}

TEST_F(ContactTest, TraceNamesBothObjects) {
  engine::Trace::openMemory();
  engine::GameObject& wall = object("wall", {0.0f, 0.0f, 0.0f});
  box(wall, {1.0f, 1.0f, 1.0f});
  engine::GameObject& blade = object("blade", {0.2f, 0.0f, 0.0f});
  body(blade, true);
  sphere(blade, 0.25f, true);
  step();
  // No step follows: the exit line has to come from the deactivation itself.
  blade.setActive(false);
  const auto& lines = engine::Trace::lines();
  auto has = [&](const std::string& what) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(what) != std::string::npos && l.find("\"blade\"") != std::string::npos &&
             l.find("\"wall\"") != std::string::npos;
    });
  };
  EXPECT_TRUE(has("trigger_enter"));
  EXPECT_TRUE(has("trigger_exit"));
  // The trace is shared by the whole process and would otherwise stay open for later tests.
  engine::Trace::close();
}

TEST_F(ContactTest, SteadyStepsAllocateNothing) {
  floor();
  // Five columns 1.2 apart and, by integer division, four rows 1.0 apart: crate 7 is at x = 2.4, z
  // = 1. They start 0.1 above the floor.
  for (int i = 0; i < 20; ++i) {
    engine::GameObject& crate =
        object("crate", {static_cast<float>(i % 5) * 1.2f, 0.6f, static_cast<float>(i / 5)});
    body(crate, false, true);
    box(crate, {1.0f, 1.0f, 1.0f});
  }
  engine::GameObject& zone = object("zone", {2.0f, 0.5f, 1.0f});
  sphere(zone, 2.0f, true);
  auto& zoneStays = zone.addComponent<StayCounter>();
  engine::GameObject& blade = object("blade", {0.0f, 0.5f, 0.0f});
  engine::Rigidbody& rb = body(blade, true);
  sphere(blade, 0.5f, true);
  // First contacts and growing buffers may allocate, so these steps run before the counter exists.
  step(10);

  AllocationCounter counter;
  for (int k = 0; k < 20; ++k) {
    // The blade creeps from x = 0 to 0.95, so the counted steps include a moving trigger and not
    // just resting crates.
    rb.movePosition({0.05f * static_cast<float>(k), 0.5f, 0.0f});
    step();
  }
  EXPECT_EQ(counter.count(), 0);
  // Shows that hooks were really called, so a count of zero does not come from an idle scene.
  // Building log lines could allocate, which is why the zone counts its stays instead of using
  // listen.
  EXPECT_GE(zoneStays.stays, 20);
}

}  // namespace
