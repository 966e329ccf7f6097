/*
 * Plays bombers built from the game's template and follows each bomb from the throw to its
 * landing. Tests change the bomber's fields after placeBomber() and before wake(), which starts
 * the stage and waits until the Enemy is active. Progress is then read from the trace:
 * untilCount() plays on until a throw or release has been logged often enough, and newestThrown()
 * fetches the bomb from the trash. The landing cases step in during the flight and check
 * separately whether the bomb explodes and whether the ninja loses. The content tests pass
 * templates to Bomber::Check without waking anything.
 */
#include "game/enemies/Bomber.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <ostream>
#include <string>

#include "engine/animation/AnimatorCheck.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Game.h"
#include "game/enemies/Archer.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/world/Step.h"
#include "game/world/TNT.h"
#include "game/world/TemplateSpawner.h"
#include "tests/game/enemies/ArcherFixture.h"

namespace {

using Quorvex::Bomber;
using Quorvex::Enemy;
using Quorvex::TNT;

constexpr glm::vec3 kSpot{-5.0f, 0.0f, 14.0f};
// Room for one frame of error at the start and one at the end of a measured time.
constexpr float kTolerance = 2 * QuorvexTest::ArcherFixture::kFrame;
// The throw clip releases the bomb this long after the throw starts.
constexpr float kReleaseLimit = 1.5f;

template <class T>
T& component(engine::GameObject& object) {
  T* found = object.getComponent<T>();
  EXPECT_NE(found, nullptr) << object.name();
  return *found;
}

class BomberTest : public QuorvexTest::ArcherFixture {
 protected:
  // Leaves the bomber asleep, so that a test can still set its fields before the first throw is
  // timed.
  Bomber& placeBomber() { return component<Bomber>(place("Templates/Enemies/Bomber", kSpot)); }
  // Plays until the bomber is woken; false when it never is.
  bool wake(const Bomber& bomber) {
    play();
    const Enemy* enemy = bomber.gameObject().getComponent<Enemy>();
    runUntil([&] { return enemy->isActive; }, 1.0f);
    return enemy->isActive;
  }
  // Counts run from the start of the trace and not from the call, so waiting for the second throw
  // means asking for 2. Returns the seconds played, bounded by `limit`.
  float untilCount(std::string_view event, std::size_t count, float limit) {
    return runUntil([&] { return traceCount(event) >= count; }, limit);
  }
  // The newest object in the trash.
  engine::GameObject* newestThrown() const {
    // New children go to the end, so the last one is the latest. Call this right after a release,
    // before anything else is put into the trash; it gives null when the trash is missing or
    // empty.
    engine::Transform* trash = game->trash.get();
    return trash != nullptr && trash->childCount() > 0 ? &trash->child(trash->childCount() - 1).gameObject()
                                                       : nullptr;
  }
};

// The first throw starts `delay` after the bomber wakes; the next one 2 s after the release, plus
// the fire rate.
TEST_F(BomberTest, ThrowsAfterItsDelayThenEveryRearmAndFireRate) {
  Bomber& bomber = placeBomber();
  bomber.delay = 1.0f;
  bomber.fireRate = 4.0f;
  bomber.travelTime = 10.0f;  // no bomb lands during the test
  ASSERT_TRUE(wake(bomber));
  EXPECT_NEAR(untilCount("bomber_throw", 1, 3.0f), 1.0f, kTolerance);
  // The throw has begun but the bomb has not left the hand, and no other throw may start
  // meanwhile.
  EXPECT_FALSE(bomber.canThrow());
  EXPECT_LT(untilCount("bomber_release", 1, kReleaseLimit), kReleaseLimit) << "the throw animation releases";
  // The fire rate is counted in whole frames after the re-arm, so the throw may come a few late.
  EXPECT_NEAR(untilCount("bomber_throw", 2, 8.0f), Bomber::REARM_DELAY + 4.0f, 2 * kTolerance);
  // The second throw comes about 2 + 4 = 6 s after the first release, so with a travel time of 10
  // s the first bomb is still in the air.
  EXPECT_FALSE(lost());
}

TEST_F(BomberTest, TheBombLeavesTheHandSizedByTheBomberAndFliesSolid) {
  Bomber& bomber = placeBomber();
  // An odd scale set before waking, so that a bomb that ignored its thrower's size would show up
  // below.
  bomber.transform().setLocalScale(glm::vec3(1.5f));
  ASSERT_TRUE(wake(bomber));
  untilCount("bomber_release", 1, bomber.delay + kReleaseLimit);
  engine::GameObject* bomb = newestThrown();
  ASSERT_NE(bomb, nullptr);
  ASSERT_NE(bomb->getComponent<TNT>(), nullptr);
  // Checked as soon as the release is logged, before the flight carries the bomb away from the
  // hand.
  EXPECT_LT(glm::distance(bomb->transform().position(), bomber._tntPos->position()), 0.01f);
  // The bomb now hangs under the trash and no longer inherits the bomber's scale, so its own scale
  // must contain it: the hand's scale times 1.5.
  EXPECT_EQ(bomb->transform().localScale(), bomber._tntPos->localScale() * 1.5f);
  // Neither kinematic nor a trigger: physics moves the bomb and it collides as a solid body.
  EXPECT_FALSE(component<engine::Rigidbody>(*bomb).isKinematic());
  auto& box = component<engine::BoxCollider>(*bomb);
  EXPECT_FALSE(box.isTrigger());
  // Stops 0.1 s short of the landing, while the bomb is whole and its box has almost finished
  // growing.
  run(bomber.travelTime - 0.1f);
  EXPECT_GT(box.size().x, 1.9f) << "its box has grown to 2 m by the landing";
}

struct LandingCase {
  const char* what;
  // What happens to the bomber or its bomb `when` seconds after the release.
  void (*event)(Bomber&, engine::GameObject& bomb);
  float when;
  // Separate from the explosion: the bomb of a dead bomber still blows up where it lands, yet the
  // ninja survives.
  bool ninjaLoses;
  bool explodesOnLanding;
};

void PrintTo(const LandingCase& c, std::ostream* os) {
  *os << c.what;
}

class BomberLandingTest : public BomberTest, public ::testing::WithParamInterface<LandingCase> {};

// A whole bomb blows up where it lands, in front of the ninja; it loses the level only while its
// thrower lives and only if it was not shot down on the way.
TEST_P(BomberLandingTest, TheBombKillsOnlyWhenItLandsWholeFromALivingBomber) {
  const LandingCase& c = GetParam();
  Bomber& bomber = placeBomber();
  ASSERT_TRUE(wake(bomber));
  untilCount("bomber_release", 1, bomber.delay + kReleaseLimit);
  engine::GameObject* bomb = newestThrown();
  ASSERT_NE(bomb, nullptr);
  // Refs, because the bomb may be destroyed during the flight; they then read null where a plain
  // pointer would dangle.
  engine::Ref<TNT> tnt = bomb->getComponent<TNT>();
  engine::Ref<engine::GameObject> flying = bomb;
  const float travel = bomber.travelTime;
  // Where the bomb should come down: the ninja's position moved by the bomber's target offset.
  const glm::vec3 target = player->transform().position() + Bomber::TARGET_OFFSET;
  float played = 0.0f;
  if (c.event != nullptr) {
    run(c.when);
    played = c.when;
    c.event(bomber, *bomb);
  }
  // The time before the event is added to the wait and taken off its limit, so `landed` counts
  // from the release in each case. With an event at 1 s the wait lasts at most travel + tolerance
  // - 1 s. If nobody loses, it ends just after the landing is due.
  const float landed = played + runUntil([&] { return lost(); }, travel + kTolerance - played);
  // Checked before more frames are played, while the bomb that has just exploded still exists at
  // its landing point.
  if (c.explodesOnLanding) {
    ASSERT_NE(flying.get(), nullptr);
    EXPECT_LT(glm::distance(flying->transform().position(), target), 0.01f)
        << "it lands in front of the ninja";
    ASSERT_NE(tnt.get(), nullptr);
    EXPECT_TRUE(tnt->boom());
  }
  if (c.ninjaLoses) {
    EXPECT_TRUE(lost());
    EXPECT_NEAR(landed, travel, kTolerance);
    return;
  }
  // A little more time, so that a loss that came late would be noticed too.
  run(0.3f);
  EXPECT_FALSE(lost());
}

// Kills without delay, so the thrower is already dead for the rest of the flight.
void killBomber(Bomber& bomber, engine::GameObject&) {
  if (auto* enemy = bomber.gameObject().getComponent<Enemy>())
    enemy->DieAndFracture(0.0f, Quorvex::SkillInfos::SkillType::Fire);
}

// Sets off the explosive directly, without a skill or a contact; the jutsu case goes through
// physics instead.
void shootDown(Bomber&, engine::GameObject& bomb) {
  if (auto* tnt = bomb.getComponent<TNT>()) tnt->Explode();
}

// A jutsu (a trigger tagged as a player skill) appears where the bomb flies; the contact blows it up.
void jutsuOnItsPath(Bomber& bomber, engine::GameObject& bomb) {
  // Placed exactly on the bomb, so the two overlap from the next physics step on and the result
  // does not depend on aim.
  engine::GameObject& jutsu = bomber.world()->createGameObject("Jutsu");
  jutsu.setTag("PlayerSkill");
  jutsu.transform().setPosition(bomb.transform().position());
  // Kinematic, so the jutsu stays where it was put instead of falling away from the bomb.
  jutsu.addComponent<engine::Rigidbody>().setIsKinematic(true);
  auto& sphere = jutsu.addComponent<engine::SphereCollider>();
  sphere.setIsTrigger(true);
  sphere.setRadius(0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Flights, BomberLandingTest,
    ::testing::Values(LandingCase{"lands whole", nullptr, 0.0f, true, true},
                      LandingCase{"its bomber dies in flight", killBomber, 1.0f, false, true},
                      LandingCase{"shot down early", shootDown, 0.5f, false, false},
                      LandingCase{"a jutsu meets it on its way", jutsuOnItsPath, 1.0f, false, false},
                      LandingCase{"shot down just before it lands", shootDown, 2.3f, false, false}),
    [](const ::testing::TestParamInfo<LandingCase>& param) { return "case" + std::to_string(param.index); });

TEST_F(BomberTest, ABombWithoutExplosiveLandsWithoutEffect) {
  Bomber& bomber = placeBomber();
  // The name and the loaded template are replaced together, so the reference stays consistent. An
  // arrow stands in as something that can be thrown but does not explode.
  bomber._pfToInstant.name = "Templates/Enemies/Arrow";
  bomber._pfToInstant.resource = Quorvex::TemplateSpawner::Load(bomber._pfToInstant.name);
  ASSERT_TRUE(wake(bomber));
  untilCount("bomber_release", 1, bomber.delay + kReleaseLimit);
  run(bomber.travelTime + 0.5f);
  EXPECT_FALSE(lost());
}

// A variant placed without its Enemy says so when it is created and never acts.
TEST_F(BomberTest, AVariantWithoutAnEnemyReportsItAndNeverActs) {
  auto made = Quorvex::TemplateSpawner::Load("Templates/Enemies/Bomber");
  ASSERT_NE(made, nullptr);
  engine::GameObject& loner = world.createGameObject("Loner", &step->transform());
  // Kept inactive while it is put together, so that its components first wake when the bomb is
  // already set.
  loner.setActive(false);
  auto& bomber = loner.addComponent<Bomber>();
  // Borrows the bomb of the game's bomber, which leaves the missing Enemy as the one thing wrong
  // with this variant.
  bomber._pfToInstant = component<Bomber>(made->root())._pfToInstant;
  auto& archer = loner.addComponent<Quorvex::Archer>();
  loner.setActive(true);
  // Both reports are due as soon as the object is activated, before play() is called.
  EXPECT_GE(traceCount("content_error"), 2u) << "one line for each";
  play();
  run(5.0f);
  EXPECT_EQ(traceCount("bomber_throw"), 0u);
  EXPECT_EQ(traceCount("archer_nock"), 0u);
  EXPECT_FALSE(archer.isSetUp());
  EXPECT_FALSE(lost());
}

TEST_F(BomberTest, TheGameBomberAndItsBombAreSoundContent) {
  // The bomb gets the same checks as its thrower, since it is a template with clips of its own.
  for (const char* path : {"Templates/Enemies/Bomber", "Templates/Enemies/Bomb"}) {
    auto made = Quorvex::TemplateSpawner::Load(path);
    ASSERT_NE(made, nullptr) << path;
    EXPECT_TRUE(Bomber::Check(*made, path).empty()) << path;
    EXPECT_TRUE(engine::AnimatorCheck::check(made->root()).empty()) << path << ": its clips fit its body";
  }
}

struct FaultCase {
  const char* what;
  const char* text;
  const char* faultPath;  // null: sound
  // Needed here because Bomber::Check can report two kinds of fault; null together with faultPath.
  const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.what;
}

class BomberContentTest : public BomberTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BomberContentTest, ABomberNeedsAnEnemyAndABoxedBomb) {
  const FaultCase& c = GetParam();
  const engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadText(c.text, "Odd.json");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().toString();
  const std::vector<engine::ContentError> faults = Bomber::Check(*loaded.value, "Odd.json");
  if (c.faultPath == nullptr) {
    EXPECT_TRUE(faults.empty());
    return;
  }
  // Each faulty text breaks a single rule, so a second entry would be a false report.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].file, "Odd.json");
  EXPECT_EQ(faults[0].path, c.faultPath);
  EXPECT_EQ(faults[0].message, c.message);
}

// A missing Enemy is reported at the Bomber component itself, an unsuitable bomb at the field that
// names it. The barrel case has its Enemy and the lone bomber has a proper bomb, which keeps the
// two faults apart.
INSTANTIATE_TEST_SUITE_P(
    Templates, BomberContentTest,
    ::testing::Values(FaultCase{"alone",
                                R"({"name":"Odd","root":{"name":"Odd","components":[
                      {"type":"Bomber","fields":{"_pfToInstant":"Templates/Enemies/Bomb"}}]}})",
                                "/root/components/0", Bomber::NO_ENEMY},
                      FaultCase{"throwing a barrel, which has no box collider",
                                R"({"name":"Odd","root":{"name":"Odd","components":[{"type":"Enemy"},
                      {"type":"Bomber","fields":{"_pfToInstant":"Templates/Props/TNT"}}]}})",
                                "/root/components/1/fields/_pfToInstant", Bomber::NO_BOX},
                      FaultCase{"beside its enemy, throwing a bomb",
                                R"({"name":"Odd","root":{"name":"Odd","components":[{"type":"Enemy"},
                      {"type":"Bomber","fields":{"_pfToInstant":"Templates/Enemies/Bomb"}}]}})",
                                nullptr, nullptr}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return "case" + std::to_string(param.index); });

}  // namespace
