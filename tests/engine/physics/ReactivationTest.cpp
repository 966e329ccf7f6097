/*
 * Switches bodies off and on again and checks that nothing of their earlier life remains: no old
 * velocity, no stale contact, no hit while off. The parameterised test sends one piece through the
 * same round trip by several ways of switching and counts the allocations on the way. The other
 * tests follow trigger events across a switch, and the destruction of an object that is off.
 * take() empties the shared log, so each check sees only the events since the one before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using physics_test::PhysicsTest;

// A loose piece as pooled fragments have it: a box collider, then its body, on one object under a
// holder.
struct Piece {
  engine::GameObject* holder = nullptr;
  engine::GameObject* object = nullptr;
  engine::BoxCollider* collider = nullptr;
  engine::Rigidbody* body = nullptr;
};

struct SwitchCase {
  const char* name;
  // Switches the piece on for true and off for false; each way has to pass the same checks.
  std::function<void(Piece&, bool)> setOn;
};

class ReactivationTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  Piece piece(const glm::vec3& position) {
    Piece p;
    p.holder = &object("holder", glm::vec3(0.0f));
    p.object = &world.createGameObject("piece", &p.holder->transform());
    p.object->transform().setPosition(position);
    p.collider = &box(*p.object, glm::vec3(1.0f));
    p.body = &body(*p.object, false, true);
    return p;
  }
  static bool hits(const engine::PhysicsWorld& physics, const glm::vec3& from) {
    const auto hit = physics.raycast(from, {0.0f, -1.0f, 0.0f}, 100.0f);
    return hit.has_value() && hit->collider->gameObject().name() == "piece";
  }
};

TEST_P(ReactivationTest, BodyComesBackAtItsTransformAtRestAndCollidesAgainWithoutAllocating) {
  floor();
  Piece p = piece({0.0f, 3.0f, 0.0f});
  listen(*p.object);
  step(60);  // fell, landed and rests
  // Only the piece listens, so the floor's side of the contact is not in the log.
  ASSERT_EQ(take(), std::vector<std::string>{"piece collision floor"});

  // Switched off and on once, as a pool prepares its pieces before play.
  GetParam().setOn(p, false);
  // The round trip counted further down is the second one, so whatever a first one sets up is not
  // counted.
  GetParam().setOn(p, true);
  step(30);
  // The piece lay on the floor already, yet the collision is reported anew, because switching off
  // ended the old contact.
  ASSERT_EQ(take(), std::vector<std::string>{"piece collision floor"});

  // Off while flying fast, moved, doubled in size and on again, as a pool hands a copy out again.
  p.body->setVelocity({4.0f, 9.0f, 0.0f});
  step();
  long roundTrip = 0;
  {
    // The off and on halves are counted in blocks of their own, which keeps the ray cast between
    // them out of the sum.
    const AllocationCounter allocations;
    GetParam().setOn(p, false);
    p.holder->transform().setLocalScale(glm::vec3(2.0f));
    // Has to follow the scaling: the holder sits at the origin and its scale stretches the piece's
    // local offset too, so the other order would leave the piece at (20, 10, 0).
    p.object->transform().setPosition({10.0f, 5.0f, 0.0f});
    roundTrip += allocations.count();
  }
  const bool seenWhileOff = hits(physics, {10.0f, 20.0f, 0.0f});
  {
    const AllocationCounter allocations;
    GetParam().setOn(p, true);
    roundTrip += allocations.count();
  }
  EXPECT_EQ(roundTrip, 0);

  EXPECT_FALSE(seenWhileOff);
  // No step has run since the piece came back, so queries must find it at once.
  EXPECT_TRUE(hits(physics, {10.0f, 20.0f, 0.0f}));
  EXPECT_EQ(p.body->position(), glm::vec3(10.0f, 5.0f, 0.0f));
  // The speed set before switching off must be gone, or the piece would drift away from x = 10 as
  // it falls.
  EXPECT_EQ(p.body->velocity(), glm::vec3(0.0f));
  EXPECT_EQ(p.body->angularVelocity(), glm::vec3(0.0f));
  // 2 s, while the fall from y = 5 to the resting height of 1 takes about 0.9 s.
  step(100);
  EXPECT_EQ(take(), std::vector<std::string>{"piece collision floor"});
  // Straight down onto the floor, resting on its doubled size.
  EXPECT_NEAR(p.object->transform().position().x, 10.0f, 0.05f);
  EXPECT_NEAR(p.object->transform().position().y, 1.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReactivationTest,
    ::testing::Values(SwitchCase{"DeactivateObject", [](Piece& p, bool on) { p.object->setActive(on); }},
                      SwitchCase{"DeactivateParent", [](Piece& p, bool on) { p.holder->setActive(on); }},
                      SwitchCase{"DisableComponents",
                                 [](Piece& p, bool on) {
                                   p.body->setEnabled(on);
                                   p.collider->setEnabled(on);
                                 }}),
    [](const auto& row) { return std::string(row.param.name); });

using ReactivationContactTest = PhysicsTest;

TEST_F(ReactivationContactTest, BodySwitchedOffInsideATriggerHearsItsExitAndNothingStaleAfter) {
  engine::GameObject& zone = object("zone", {0.0f, 0.0f, 0.0f});
  body(zone, true);
  sphere(zone, 2.0f, true);
  listen(zone);
  engine::GameObject& piece = object("piece", {0.5f, 0.0f, 0.0f});
  box(piece, glm::vec3(1.0f));
  // Without gravity the piece stays where it is put, so contacts change only through the switches
  // and moves below.
  body(piece, false);
  listen(piece);
  step();
  ASSERT_EQ(take(), (std::vector<std::string>{"piece enter zone", "zone enter piece"}));

  piece.setActive(false);
  // Comes from setActive itself, before any step. Only the zone hears it, as the piece is already
  // off.
  EXPECT_EQ(take(), std::vector<std::string>{"zone exit piece"});
  piece.transform().setPosition({20.0f, 0.0f, 0.0f});
  piece.setActive(true);
  step(3);
  // Far from the zone there is neither an enter nor a second exit.
  EXPECT_EQ(take(), std::vector<std::string>{});

  piece.transform().setPosition({0.5f, 0.0f, 0.0f});
  step();
  EXPECT_EQ(take(), (std::vector<std::string>{"piece enter zone", "zone enter piece"}));

  // Off and on again where it stands: the contact ends and starts afresh.
  piece.setActive(false);
  piece.setActive(true);
  step();
  // The exit was logged on switching off and the enters by the step; take() sorts, so this is not
  // the order of events.
  EXPECT_EQ(take(), (std::vector<std::string>{"piece enter zone", "zone enter piece", "zone exit piece"}));
}

TEST_F(ReactivationContactTest, ObjectDestroyedWhileOffReleasesWhatWasKeptForIt) {
  floor();
  engine::GameObject& old = object("old", {0.0f, 0.5f, 0.0f});
  box(old, glm::vec3(1.0f));
  body(old, false, true);
  step();
  old.setActive(false);
  world.destroy(old);
  step();
  // The ray ends at y = 1, so the floor, whose top is at y = 0, cannot be what it hits.
  EXPECT_FALSE(physics.raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 4.0f).has_value());

  // A newcomer takes the freed places and behaves as a body of its own.
  engine::GameObject& crate = object("crate", {3.0f, 2.0f, 0.0f});
  box(crate, glm::vec3(1.0f));
  body(crate, false, true);
  listen(crate);
  // 1.2 s, while the 1.5 m drop to the floor takes about 0.55 s.
  step(60);
  EXPECT_EQ(take(), std::vector<std::string>{"crate collision floor"});
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

}  // namespace
