/*
 * Plays archers built from the game's template through simulated frames and measures when they
 * nock, shoot and reload, what a shot does to the ninja and what holds it back. The timed tests
 * start from aimingArcher(), which sets the delay, wakes the stage and returns once the first
 * arrow is nocked, so times taken from there count from the start of the aim. untilShot() then
 * advances the same world to the shot, and lost() tells whether the ninja was killed. The content
 * tests wake nothing: they hand templates, from the game or from inline JSON, to Archer::Check.
 */
#include "game/enemies/Archer.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <ostream>
#include <string>

#include "engine/animation/AnimatorCheck.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/core/Game.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/world/TemplateSpawner.h"
#include "tests/game/enemies/ArcherFixture.h"

namespace {

using Quorvex::Archer;
using Quorvex::Enemy;

constexpr glm::vec3 kSpot{6.0f, 0.0f, 12.0f};
// Times are measured in whole frames, so a start and an end may each be off by about one frame.
constexpr float kTolerance = 2 * QuorvexTest::ArcherFixture::kFrame;

template <class T>
T& component(engine::GameObject& object) {
  T* found = object.getComponent<T>();
  EXPECT_NE(found, nullptr) << object.name();
  return *found;
}

class ArcherTest : public QuorvexTest::ArcherFixture {
 protected:
  // An archer on the step, woken by play(), with its first arrow nocked.
  Archer& aimingArcher(float shootDelay) {
    engine::GameObject& object = place("Templates/Enemies/Archer", kSpot);
    Archer& archer = component<Archer>(object);
    // Set before play(), so that the first aim already runs with the test's delay instead of the
    // template's.
    archer._shootDelay = shootDelay;
    play();
    runUntil([&] { return archer.isSetUp(); }, 1.0f);
    EXPECT_TRUE(archer.isSetUp()) << "the waking archer nocks an arrow";
    return archer;
  }
  // Plays on until the shot and returns the seconds that took. `limit` bounds the wait, so a shot
  // that never comes fails the caller's comparison instead of hanging the test.
  float untilShot(const Archer& archer, float limit = 10.0f) {
    return runUntil([&] { return archer.isShooting(); }, limit);
  }
};

struct CycleCase {
  const char* what;
  float shootDelay;
  // False makes the test destroy the arrow in flight; the ninja then survives, and the test can go
  // on to the reload and the second shot.
  bool arrowLands;
};

// GoogleTest finds this overload through the argument's namespace and prints the description in
// failure messages instead of the struct's bytes.
void PrintTo(const CycleCase& c, std::ostream* os) {
  *os << c.what;
}

class ArcherCycleTest : public ArcherTest, public ::testing::WithParamInterface<CycleCase> {};

// Aiming lasts the template's delay; the arrow flies 2 s; the next arrow is nocked 3 s after the
// shot, so the next shot follows a full aim later.
TEST_P(ArcherCycleTest, AimsShootsAndNocksAgainOnTime) {
  const CycleCase& c = GetParam();
  Archer& archer = aimingArcher(c.shootDelay);
  // Kept to show after the shot that the very arrow that was nocked is the one that flies, moved
  // to another parent and not replaced by a copy.
  engine::Transform* nocked = archer.arrow();
  ASSERT_NE(nocked, nullptr);
  EXPECT_EQ(nocked->parent(), archer._arrowSpawn.get()) << "the arrow sits on the bow while aiming";

  EXPECT_NEAR(untilShot(archer), c.shootDelay, kTolerance);
  EXPECT_FLOAT_EQ(archer.gauge(), 0.0f) << "the gauge empties at the shot";
  ASSERT_EQ(archer.arrow(), nocked);
  EXPECT_EQ(nocked->parent(), game->trash.get()) << "the loosed arrow flies in the trash";
  if (!c.arrowLands) world.destroy(nocked->gameObject());

  // The limit is half a second longer than the 2 s flight, so an arrow that still worked would
  // have landed by then. Without one the wait runs its full 2.5 s.
  const float flight = runUntil([&] { return lost(); }, 2.5f);
  if (c.arrowLands) {
    EXPECT_NEAR(flight, Archer::ARROW_FLIGHT_TIME, kTolerance);
    const glm::vec3 aim = player->transform().position() + Archer::TARGET_OFFSET;
    EXPECT_LT(glm::distance(nocked->position(), aim), 0.01f) << "the arrow lands on the ninja";
    return;
  }
  EXPECT_FALSE(lost()) << "an arrow that never lands kills nobody";
  // At 2.5 s after the shot the bow is still empty, since the reload is due at 3 s.
  EXPECT_EQ(archer.arrow(), nullptr);
  // The reload counts from the shot, so the time already spent waiting for the flight is added:
  // 2.5 s plus about 0.5 s gives the expected 3 s.
  const float reload = flight + runUntil([&] { return archer.arrow() != nullptr; }, 2.0f);
  EXPECT_NEAR(reload, Archer::RELOAD_DELAY, kTolerance) << "a fresh arrow is nocked";
  EXPECT_NEAR(untilShot(archer), c.shootDelay, kTolerance);
}

// Two different delays show that the aim follows the field and is not a fixed time; each is played
// with and without a landing.
INSTANTIATE_TEST_SUITE_P(Timings, ArcherCycleTest,
                         ::testing::Values(CycleCase{"three second aim, the arrow lands", 3.0f, true},
                                           CycleCase{"three second aim, the arrow is lost", 3.0f, false},
                                           CycleCase{"quick aim, the arrow lands", 1.5f, true},
                                           CycleCase{"quick aim, the arrow is lost", 1.5f, false}),
                         [](const ::testing::TestParamInfo<CycleCase>& param) {
                           // Test names may hold only letters, digits and underscores, so the
                           // index is used and the description is left to PrintTo.
                           return "case" + std::to_string(param.index);
                         });

// While aiming the archer faces the ninja, its gauge fills and the glow on the arrow grows
// linearly from half size; the shot empties the gauge and the glow fades away.
TEST_F(ArcherTest, TurnsToTheNinjaFillsItsGaugeAndGrowsTheGlowWhileAiming) {
  Archer& archer = aimingArcher(3.0f);
  ASSERT_NE(archer.arrow(), nullptr);
  engine::Transform& nocked = *archer.arrow();
  ASSERT_GT(nocked.childCount(), 0u);
  // The glow is taken as the arrow's last child. The Ref reads null once the object is destroyed,
  // which the last check of this test relies on.
  engine::Ref<engine::Transform> glow = &nocked.child(nocked.childCount() - 1);
  EXPECT_EQ(glow->name(), "ArrowGlow") << "the glow sits on the arrow";
  // Half of the 3 s aim: the gauge should stand at 1.5 / 3 = 0.5 and the glow at 0.5 + 0.5 * 0.5 =
  // 0.75.
  run(1.5f);
  EXPECT_NEAR(archer.gauge(), 0.5f, 0.02f);
  EXPECT_NEAR(glow->localScale().x, 0.75f, 0.01f);
  ASSERT_NE(archer._shootFeedBack.get(), nullptr) << "the template's gauge";
  EXPECT_FLOAT_EQ(archer._shootFeedBack->fillAmount, archer.gauge());
  const glm::vec3 toNinja = player->transform().position() - archer.transform().position();
  // The height difference is dropped before normalising, because the archer turns about the
  // vertical and could not match a sloping direction.
  const glm::vec3 flat = glm::normalize(glm::vec3(toNinja.x, 0.0f, toNinja.z));
  // A dot product of 0.999 allows an error of about 2.5 degrees.
  EXPECT_GT(glm::dot(archer.transform().forward(), flat), 0.999f);
  EXPECT_NEAR(archer.transform().forward().y, 0.0f, 1e-4f) << "it turns about the vertical only";
  untilShot(archer);
  EXPECT_FLOAT_EQ(archer._shootFeedBack->fillAmount, 0.0f);
  run(Archer::GLOW_FADE_TIME + 2 * kFrame);
  EXPECT_EQ(glow.get(), nullptr) << "the glow is gone after its fade";
}

struct DeathCase {
  const char* what;
  void (*kill)(Enemy&);
};

void PrintTo(const DeathCase& c, std::ostream* os) {
  *os << c.what;
}

class ArcherDeathTest : public ArcherTest, public ::testing::WithParamInterface<DeathCase> {};

// Killing the archer while its arrow flies saves the ninja and takes the arrow away, whether its
// object goes at once or lingers while it collapses.
TEST_P(ArcherDeathTest, ItsDeathDuringTheFlightSavesTheNinja) {
  Archer& archer = aimingArcher(3.0f);
  untilShot(archer);
  // A Ref and not a plain pointer, because the arrow is expected to be destroyed while the test
  // still holds it.
  engine::Ref<engine::Transform> arrow = archer.arrow();
  ASSERT_NE(arrow.get(), nullptr);
  // A quarter of the 2 s flight, so the kill comes while the arrow still has 1.5 s to go.
  run(0.5f);
  GetParam().kill(component<Enemy>(archer.gameObject()));
  // Ends 3 s after the shot, well past the moment the arrow would have landed. From here on the
  // archer may be gone, so only the Ref and the game state are read.
  run(Archer::ARROW_FLIGHT_TIME + 0.5f);
  EXPECT_FALSE(lost());
  EXPECT_EQ(arrow.get(), nullptr) << "the arrow is removed";
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, ArcherDeathTest,
    ::testing::Values(DeathCase{"fractured at once",
                                [](Enemy& e) {
                                  e.DieAndFracture(0.0f, Quorvex::SkillInfos::SkillType::Fire);
                                }},
                      DeathCase{"eaten: dead a second later, gone three after",
                                [](Enemy& e) { e.Damage(Quorvex::SkillInfos::SkillType::Bug, nullptr); }}),
    [](const ::testing::TestParamInfo<DeathCase>& param) { return "case" + std::to_string(param.index); });

struct HoldCase {
  const char* what;
  void (*stop)(Enemy&);
  // True when the stop must freeze the aim, false when the shot must come in spite of it.
  bool holds;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.what;
}

class ArcherHoldTest : public ArcherTest, public ::testing::WithParamInterface<HoldCase> {};

// Only paralysis freezes the aim (the gauge and the timer keep their values); a stopped agent
// does not delay the shot.
TEST_P(ArcherHoldTest, OnlyParalysisHoldsTheAim) {
  const HoldCase& c = GetParam();
  Archer& archer = aimingArcher(3.0f);
  run(1.5f);
  Enemy& enemy = component<Enemy>(archer.gameObject());
  c.stop(enemy);
  // Read right after the stop, before another frame is played, so it is the exact value that the
  // timer must keep.
  const float held = archer.shootTimer();
  // Longer than the 1.5 s of aim that are left, so an aim that is not held reaches its shot. That
  // shot is then about 1.5 s old, its arrow still in flight, and isShooting() still holds.
  run(3.0f);
  EXPECT_EQ(archer.isShooting(), !c.holds);
  if (!c.holds) return;
  EXPECT_FLOAT_EQ(archer.shootTimer(), held);
  EXPECT_NEAR(archer.gauge(), 0.5f, 0.02f);
  enemy.StopParalysis(0.0f, 0);
  // The timer counts up, so with about 1.5 s held the shot is due 3.0 - 1.5 = 1.5 s after the
  // release; an aim started afresh would take 3 s.
  EXPECT_NEAR(untilShot(archer), 3.0f - held, kTolerance) << "it resumes where it stopped";
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ArcherHoldTest,
    ::testing::Values(HoldCase{"paralysed", [](Enemy& e) { e.isParalyzed = true; }, true},
                      HoldCase{"agent stopped",
                               [](Enemy& e) {
                                 if (auto* agent = e.agentController()) agent->SetSpeed(0.0f, 10.0f, false);
                               },
                               false}),
    [](const ::testing::TestParamInfo<HoldCase>& param) { return "case" + std::to_string(param.index); });

TEST_F(ArcherTest, TheGameArcherIsSoundContent) {
  auto archer = Quorvex::TemplateSpawner::Load("Templates/Enemies/Archer");
  ASSERT_NE(archer, nullptr);
  EXPECT_TRUE(Archer::Check(*archer, "Archer.json").empty());
  EXPECT_TRUE(engine::AnimatorCheck::check(archer->root()).empty())
      << "every clip of its animator fits its body";
}

struct FaultCase {
  const char* what;
  const char* text;
  const char* faultPath;  // null: sound
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.what;
}

class ArcherContentTest : public ArcherTest, public ::testing::WithParamInterface<FaultCase> {};

// The text must load without errors first: a missing Enemy is a fault that Archer::Check reports,
// not one that stops the loader.
TEST_P(ArcherContentTest, AnArcherWithoutAnEnemyBesideItIsAFault) {
  const FaultCase& c = GetParam();
  const engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadText(c.text, "Odd.json");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().toString();
  const std::vector<engine::ContentError> faults = Archer::Check(*loaded.value, "Odd.json");
  if (c.faultPath == nullptr) {
    EXPECT_TRUE(faults.empty());
    return;
  }
  // Exactly one fault, so a second report for the same archer would fail as well.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].file, "Odd.json");
  EXPECT_EQ(faults[0].path, c.faultPath);
  EXPECT_EQ(faults[0].message, Archer::NO_ENEMY);
}

// An Enemy on the parent does not count; it must be on the archer's own object. Paths count from
// zero, so the Archer that is second on the second child "B" is /root/children/1/components/1. The
// sound case lists the Archer before its Enemy, which shows that their order does not matter.
INSTANTIATE_TEST_SUITE_P(
    Templates, ArcherContentTest,
    ::testing::Values(
        FaultCase{"alone", R"({"name":"Odd","root":{"name":"Odd","components":[{"type":"Archer"}]}})",
                  "/root/components/0"},
        FaultCase{"below its enemy",
                  R"({"name":"Odd","root":{"name":"Odd","components":[{"type":"Enemy"}],
                      "children":[{"name":"A"},{"name":"B","components":[{"type":"Rigidbody"},{"type":"Archer"}]}]}})",
                  "/root/children/1/components/1"},
        FaultCase{"beside its enemy",
                  R"({"name":"Odd","root":{"name":"Odd","components":[{"type":"Archer"},{"type":"Enemy"}]}})",
                  nullptr}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return "case" + std::to_string(param.index); });

}  // namespace
