/*
 * Plays the booted game in simulated time and checks when and where the allies land, pick targets,
 * leap, follow the ninja, spill coins and vanish. The fixture opens an in-memory trace before
 * booting, and the tests then spawn allies from the catalogue's templates and step frames until
 * something happens. Moments that the objects do not expose are read back from the trace through
 * TracedTimes and compared with the world clock, mostly with a slack of one and a half frames.
 * Objects that may be destroyed on the way are held by engine::Ref, which reads as null once they
 * are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/allies/AllyMotion.h"
#include "game/allies/AnimalBehaviour.h"
#include "game/allies/KamikazeTurkey.h"
#include "game/allies/MonkeyBehaviour.h"
#include "game/allies/Moskito.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuGame.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Step.h"
#include "game/world/TNT.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::AnimalBehaviour;
using Quorvex::Enemy;
using Quorvex::MonkeyBehaviour;
using Quorvex::Moskito;
using States = Quorvex::Game::States;

constexpr float kTolerance = 1e-3f;

// Game time of each trace line of `event` holding `fragment`.
std::vector<double> TracedTimes(std::string_view event, std::string_view fragment = "") {
  // The closing quote is part of the mark, so an event is not mistaken for a longer one that
  // starts with the same name.
  const std::string mark = "\"ev\":\"" + std::string(event) + "\"";
  std::vector<double> times;
  for (const std::string& line : engine::Trace::lines()) {
    // An empty fragment is found in any string, so the default filters by event alone.
    if (line.find(mark) == std::string::npos || line.find(fragment) == std::string::npos) continue;
    const std::size_t at = line.find("\"t\":");
    // The 4 skips the characters of "t": and stod stops at the first character after the number.
    // Matching lines must therefore carry a time.
    times.push_back(std::stod(line.substr(at + 4)));
  }
  return times;
}

// The real game on the home screen over a level whose first step holds several enemies, asleep
// until the level is played.
class AlliesTest : public QuorvexTest::SceneFixture {
 protected:
  void SetUp() override {
    // The trace opens before boot so that events from starting the level are recorded too.
    engine::Trace::openMemory();
    engine::Trace::setClock(&world.time());
    boot(3);
    // Three is the least the summon test needs: one enemy taken out of the fight, and two living
    // ones so that nearest and farthest differ.
    ASSERT_GE(enemies().size(), 3u) << "the first step of the map has enemies";
  }
  void TearDown() override {
    // The game is taken down first, while the trace still works. The clock is then detached,
    // because it points into this fixture's world and must not outlive it.
    SceneFixture::TearDown();
    engine::Trace::setClock(nullptr);
    engine::Trace::close();
  }

  double now() const { return world.time().time(); }
  Quorvex::Map& map() const { return *game->map(); }
  // This stays the first step in the hierarchy even after the map has moved on, and so does the
  // list from enemies().
  Quorvex::Step& firstStep() const {
    std::vector<Quorvex::Step*> steps;
    map().gameObject().getComponentsInChildren<Quorvex::Step>(steps);
    return *steps.front();
  }
  std::vector<Enemy*> enemies() const { return firstStep().GetEnemies(); }
  Quorvex::Player& ninja() const { return *Quorvex::QXBehaviour::player(); }

  // A copy of the catalogue's template `name` among the level's spawned objects.
  engine::GameObject& spawn(std::string_view name) {
    // The template comes from the game's own resources, and the copy goes under the trash object,
    // where tests later look for spawned allies.
    const engine::Template* made = Quorvex::QXBehaviour::resourcesManager()->GetPrefab(name);
    EXPECT_NE(made, nullptr) << name;
    return world.instantiate(*made, game->trash.get());
  }
  AnimalBehaviour& summon(std::string_view name, float direction) {
    auto* animal = spawn(name).getComponent<AnimalBehaviour>();
    EXPECT_NE(animal, nullptr);
    // Init places the animal beside the ninja, so a test that wants it elsewhere has to move it
    // after this call.
    animal->Init(direction);
    return *animal;
  }
  // Where an ally summoned on the ninja's `side` (1 right, -1 left) stands.
  glm::vec3 beside(float side) const {
    const engine::Transform& t = ninja().transform();
    return t.position() + t.right() * 3.0f * side + t.forward() * 2.0f;
  }
  // Runs frames until `done` holds, at most `limit` seconds; the seconds played.
  float runUntil(const std::function<bool()>& done, float limit) {
    const double from = now();
    while (!done() && now() - from < limit) frame();
    return static_cast<float>(now() - from);
  }
  // An object carrying the information of a jutsu, touching what stands at `at` while it stays.
  engine::GameObject& skillAt(const glm::vec3& at) {
    engine::GameObject& skill = world.createGameObject("TestSkill");
    // The object stays inactive until its position, trigger and body are set, so that it enters
    // the scene complete. Being kinematic, it stays where the test puts it instead of falling.
    skill.setActive(false);
    skill.transform().setPosition(at);
    skill.addComponent<Quorvex::SkillInfos>();
    skill.addComponent<engine::SphereCollider>().setIsTrigger(true);
    skill.addComponent<engine::Rigidbody>().setIsKinematic(true);
    skill.setActive(true);
    return skill;
  }
  int coinsShown() const { return game->menuGame->coinDisplay->nbCoins(); }
};

// `closest` tells whether the animal goes for the nearest living enemy or for the farthest one.
struct Summon {
  const char* animal;
  float direction;
  bool closest;
};

class AnimalSummonTest : public AlliesTest, public ::testing::WithParamInterface<Summon> {};

TEST_P(AnimalSummonTest, LandsOnItsSideAndPicksItsEnemyAfterTheSearchDelay) {
  const Summon summonCase = GetParam();
  // The enemy nearest to where the animal lands is out of the fight: only living ones are picked.
  const glm::vec3 landing = beside(summonCase.direction);
  std::vector<Enemy*> all = enemies();
  auto byDistance = [&landing](const Enemy* a, const Enemy* b) {
    return glm::distance(landing, a->transform().position()) <
           glm::distance(landing, b->transform().position());
  };
  std::sort(all.begin(), all.end(), byDistance);
  all.front()->isAlive = false;

  AnimalBehaviour& animal = summon(summonCase.animal, summonCase.direction);
  EXPECT_LT(glm::distance(animal.transform().position(), landing), kTolerance);
  const glm::vec3 toRight = animal.transform().position() - ninja().transform().position();
  // Along the ninja's right the offset is 3 times the direction. Multiplying by the direction
  // again makes both sides positive, so the left side also gives -3 * -1 = 3.
  EXPECT_GT(glm::dot(toRight, ninja().transform().right()) * summonCase.direction, 2.9f);
  EXPECT_EQ(animal.closest(), summonCase.closest);

  run(1.4f);
  EXPECT_EQ(animal.target(), nullptr) << "no search before 1.5 s";
  // The total is now 1.52 s, just past the search delay.
  run(0.12f);
  // all[0] is dead, so the nearest living enemy is all[1], while the farthest is still the last.
  Enemy* expected = summonCase.closest ? all[1] : all.back();
  EXPECT_EQ(animal.target(), expected);
}

INSTANTIATE_TEST_SUITE_P(Sides, AnimalSummonTest,
                         ::testing::Values(Summon{"Bear", 1.0f, true}, Summon{"Dog", -1.0f, false}),
                         [](const auto& param) { return std::string(param.param.animal); });

TEST_F(AlliesTest, AnimalLeapsNineUnitsInHalfASecondOverAnArcOfOnePointEightAndStrikes) {
  std::vector<Enemy*> all = enemies();
  Enemy& prey = *all.front();
  // The strike may destroy the enemy, after which `prey` must not be touched; this reference tells
  // whether it is still there.
  engine::Ref<Enemy> struck = &prey;
  // With the others dead, the bear has a single enemy to choose.
  for (Enemy* other : all)
    if (other != &prey) other->isAlive = false;
  AnimalBehaviour& bear = summon("Bear", 1.0f);
  const glm::vec3 at = prey.transform().position();
  const glm::vec3 start = at + glm::vec3(9.0f, 0.0f, 0.0f);
  bear.transform().setPosition(start);
  // The landing point is worked out now because the enemy may be gone by the time the bear
  // arrives.
  const glm::vec3 end = at + prey.transform().forward();

  // The limit has to cover the 1.5 s before the first search as well as the turn towards the
  // enemy.
  ASSERT_LT(runUntil([&] { return bear.isJumping(); }, 3.0f), 3.0f) << "the bear leaps";
  const double leapt = now();
  float highest = 0.0f;
  // The two-second cap ends the loop if the leap never finishes.
  while (bear.isJumping() && now() - leapt < 2.0) {
    const float along = static_cast<float>((now() - leapt) / 0.5);
    // The height is measured above the straight line from start to end, so a difference in ground
    // level does not count as part of the arc. Halfway, at 0.25 s, that line is at the mean of the
    // two heights.
    const float groundY = start.y + (end.y - start.y) * std::min(along, 1.0f);
    highest = std::max(highest, bear.transform().position().y - groundY);
    frame();
  }
  // A leap is seen to begin and end only at frame boundaries, hence the slack.
  EXPECT_NEAR(now() - leapt, 0.5, kFrame * 1.5);
  EXPECT_NEAR(highest, 1.8f, 0.05f);
  EXPECT_LT(glm::distance(bear.transform().position(), end), 0.05f) << "one unit in front of the enemy";
  EXPECT_TRUE(struck.get() == nullptr || !struck->isAlive) << "the strike lands on the enemy";
}

TEST_F(AlliesTest, AnimalFacingJustLeftOfDueAheadStillLeaps) {
  // The target lies at heading 0 while the animal faces 350 degrees: the turn closes in on 360,
  // which must count as reaching 0.
  std::vector<Enemy*> all = enemies();
  Enemy& prey = *all.front();
  for (Enemy* other : all)
    if (other != &prey) other->isAlive = false;
  prey.transform().setRotation(Quorvex::AllyMotion::FromHeading(0.0f));
  AnimalBehaviour& dog = summon("Dog", -1.0f);
  // Nine units back along z puts the enemy straight ahead on +z, which is heading 0.
  dog.transform().setPosition(prey.transform().position() - glm::vec3(0.0f, 0.0f, 9.0f));
  dog.transform().setRotation(Quorvex::AllyMotion::FromHeading(350.0f));
  // Just past the 1.5 s search delay, so the target is already chosen when the turn begins.
  run(1.55f);
  ASSERT_EQ(dog.target(), &prey);
  EXPECT_LT(runUntil([&] { return dog.isJumping(); }, 2.0f), 2.0f) << "the dog leaps once it faces the enemy";
}

TEST_F(AlliesTest, KamikazeTurkeyBlowsUpItsBarrelAndAFreshTurkeyTakesItsPlace) {
  AnimalBehaviour& turkey = summon("Turkey", 1.0f);
  // The turkey does not survive the blast, so neither `turkey` nor `barrel` may be used after the
  // frames below.
  engine::Ref<engine::GameObject> first = &turkey.gameObject();
  // It blows up where it struck, away from the ninja's side where the fresh one appears.
  turkey.transform().setPosition(beside(1.0f) + glm::vec3(0.0f, 0.0f, 12.0f));
  Quorvex::TNT& barrel = *turkey.gameObject().getComponentInChildren<Quorvex::TNT>();
  // Called directly, so no enemy, search or leap is needed to set off the barrel.
  turkey.Attack();
  EXPECT_TRUE(barrel.boom());
  run(0.6f);
  EXPECT_EQ(first.get(), nullptr) << "the blast takes the turkey";
  std::vector<Quorvex::KamikazeTurkey*> turkeys;
  game->trash->gameObject().getComponentsInChildren<Quorvex::KamikazeTurkey>(turkeys);
  ASSERT_EQ(turkeys.size(), 1u) << "exactly one fresh turkey";
  EXPECT_LT(glm::distance(turkeys.front()->transform().position(), beside(1.0f)), kTolerance);
  // The replacement has to bring a barrel of its own that has not gone off.
  EXPECT_FALSE(turkeys.front()->gameObject().getComponentInChildren<Quorvex::TNT>()->boom());
}

TEST_F(AlliesTest, KamikazeTurkeyTouchedByAJutsuGoesHalfASecondLater) {
  AnimalBehaviour& turkey = summon("Turkey", 1.0f);
  engine::Ref<engine::GameObject> bird = &turkey.gameObject();
  engine::GameObject& skill = skillAt(turkey.transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
  // The tag is set before any frame runs, so the first contact already sees it.
  skill.setTag("PlayerSkill");
  // The removal is traced at the touch, while the bird itself stays for another half second.
  ASSERT_LT(runUntil([&] { return !TracedTimes("ally_removed").empty(); }, 0.5f), 0.5f);
  run(0.4f);
  EXPECT_NE(bird.get(), nullptr);
  // Checks at 0.4 s and 0.55 s after the touch enclose the half second.
  run(0.15f);
  EXPECT_EQ(bird.get(), nullptr);
}

TEST_F(AlliesTest, MosquitoSpillsOneCoinPerTouchingStepThenMovesAndRefills) {
  engine::GameObject& body = spawn("Moskito");
  Moskito* found = body.getComponent<Moskito>();
  ASSERT_NE(found, nullptr);
  Moskito& mosquito = *found;
  // One frame lets the mosquito start up before its coins are read.
  frame();
  ASSERT_EQ(mosquito.coins(), Moskito::MAX_COINS);
  EXPECT_FLOAT_EQ(mosquito.bellyFullness(), 100.0f);

  engine::GameObject& skill = skillAt(mosquito.transform().position());
  int spilled = 0;
  // The second condition ends the loop if coins were to come back while it spills.
  while (mosquito.coins() > 0 && spilled <= Moskito::MAX_COINS) {
    // The skill is put back on the mosquito before each frame so that the contact is not lost if
    // it drifts.
    skill.transform().setPosition(mosquito.transform().position());
    const int before = mosquito.coins();
    frame();
    ASSERT_LE(before - mosquito.coins(), 1) << "one coin per physics step at most";
    spilled += before - mosquito.coins();
  }
  const double last = now();
  // The skill has to go, or it would start spilling coins again after the refill. `last` is read
  // before this and marks the moment of the final coin.
  world.destroy(skill);
  EXPECT_EQ(spilled, Moskito::MAX_COINS);
  EXPECT_EQ(TracedTimes("ally_coin_spilled").size(), static_cast<std::size_t>(Moskito::MAX_COINS));

  ASSERT_LT(runUntil([&] { return mosquito.coins() == Moskito::MAX_COINS; }, 8.0f), 8.0f);
  const std::vector<double> moved = TracedTimes("ally_moved");
  ASSERT_EQ(moved.size(), 1u);
  // Both delays count from the last coin: the move comes after 1 s and the full belly after 5 s.
  EXPECT_NEAR(moved.front() - last, 1.0, kFrame * 1.5);
  EXPECT_NEAR(now() - last, 5.0, kFrame * 1.5);
  EXPECT_FLOAT_EQ(mosquito.bellyFullness(), 100.0f);
}

TEST_F(AlliesTest, SpilledCoinReachesTheNinjaWithinTwoAndTwoAndAHalfSecondsAndAddsOneCoin) {
  auto& mosquito = *spawn("Moskito").getComponent<Moskito>();
  frame();
  const int before = coinsShown();
  engine::GameObject& skill = skillAt(mosquito.transform().position());
  ASSERT_LT(runUntil([&] { return mosquito.coins() < Moskito::MAX_COINS; }, 0.5f), 0.5f);
  const double spilledAt = now();
  // Removing the skill at once keeps the spill to a single coin, which the assertion after the
  // next frame confirms.
  world.destroy(skill);
  frame();
  ASSERT_EQ(mosquito.coins(), Moskito::MAX_COINS - 1);

  ASSERT_LT(runUntil([&] { return !TracedTimes("ally_coin_collected").empty(); }, 4.0f), 4.0f);
  const double collected = TracedTimes("ally_coin_collected").front();
  // One frame of slack on either side, since both moments are known only to the frame.
  EXPECT_GE(collected - spilledAt, 2.0 - kFrame);
  EXPECT_LE(collected - spilledAt, 2.5 + kFrame);
  // The counter on screen is given a second to catch up with the collected coin.
  run(1.0f);
  EXPECT_EQ(coinsShown(), before + 1);
}

TEST_F(AlliesTest, MonkeyJumpsToTheNinjasSideTheStepsJumpTimeAndAQuarterAfterTheStepChanges) {
  game->setState(States::Playing);
  run(0.2f);
  // The spot is a child of the ninja, so it travels along when the ninja jumps to the next step.
  engine::GameObject& spotObject = world.createGameObject("TestSpot", &ninja().transform());
  auto& monkey = *spawn("Monkey").getComponent<MonkeyBehaviour>();
  // The monkey starts on the right so that its arrival on the left proves it has changed sides.
  monkey.transform().setPosition(beside(1.0f));
  monkey.Init(spotObject.transform());

  map().NextStep();
  const double changed = now();
  monkey.Shoot();
  std::vector<Quorvex::Step*> steps;
  map().gameObject().getComponentsInChildren<Quorvex::Step>(steps);
  // steps[1] is the step being jumped to, and its duration sets how long the ninja is in the air.
  const float jumpTime = steps[1]->jumpDuration;

  ASSERT_LT(runUntil([&] { return monkey.isJumping(); }, jumpTime + 2.0f), jumpTime + 2.0f);
  EXPECT_NEAR(now() - changed, jumpTime + MonkeyBehaviour::FOLLOW_DELAY, kFrame * 1.5);
  const engine::Transform& t = ninja().transform();
  // Worked out after the monkey's wait, which is longer than the ninja's jump, so the ninja stands
  // on the new step by now. The minus sign on the right vector makes this the left side.
  const glm::vec3 side = t.position() - t.right() * 3.0f + t.forward() * 2.0f;
  ASSERT_LT(runUntil([&] { return !monkey.isJumping(); }, 5.0f), 5.0f);
  EXPECT_LT(glm::distance(monkey.transform().position(), side), 0.6f) << "on the ninja's left";
}

TEST_F(AlliesTest, AnimalFollowsTheNinjaTheStepsJumpTimeAndAHalfAfterItsSearchNoticesTheNewStep) {
  // With no living enemy on the first step the bear has nothing to attack, so following the ninja
  // is what remains.
  for (Enemy* enemy : enemies()) enemy->isAlive = false;
  AnimalBehaviour& bear = summon("Bear", 1.0f);
  game->setState(States::Playing);
  run(0.2f);
  map().NextStep();
  std::vector<Quorvex::Step*> steps;
  map().gameObject().getComponentsInChildren<Quorvex::Step>(steps);
  const float jumpTime = steps[1]->jumpDuration;

  ASSERT_LT(runUntil([&] { return !TracedTimes("ally_follow").empty(); }, 2.0f), 2.0f);
  // The wait is counted from this event and not from NextStep, because the bear learns of the new
  // step only at its next search.
  const double noticed = TracedTimes("ally_follow").front();
  ASSERT_LT(runUntil([&] { return bear.isJumping(); }, jumpTime + 3.0f), jumpTime + 3.0f);
  EXPECT_NEAR(now() - noticed, jumpTime + AnimalBehaviour::FOLLOW_DELAY, kFrame * 1.5);
  // Guards against the bear leaping to the ninja more than once for a single step.
  EXPECT_EQ(TracedTimes("ally_jump", "\"to\":\"player\"").size(), 1u);
}

TEST_F(AlliesTest, MonkeyDartHurtsTheEnemyItAimsAt) {
  game->setState(States::Playing);
  run(0.2f);
  engine::GameObject& spotObject = world.createGameObject("TestSpot", &ninja().transform());
  MonkeyBehaviour* found = spawn("Monkey").getComponent<MonkeyBehaviour>();
  ASSERT_NE(found, nullptr);
  MonkeyBehaviour& monkey = *found;
  monkey.range = 0.0f;
  monkey.transform().setPosition(beside(1.0f));
  monkey.Init(spotObject.transform());
  monkey.Shoot();
  ASSERT_NE(monkey.enemy(), nullptr);
  // The dart may destroy the enemy, so it is watched through a reference that turns null, and
  // either outcome counts as a kill.
  engine::Ref<Enemy> aimed = monkey.enemy()->gameObject().getComponent<Enemy>();
  ASSERT_NE(aimed.get(), nullptr);

  ASSERT_LT(runUntil([&] { return aimed.get() == nullptr || !aimed->isAlive; }, 3.0f), 3.0f)
      << "the dart kills the enemy";
  EXPECT_FALSE(TracedTimes("ally_dart").empty());
  EXPECT_FALSE(TracedTimes("enemy_damage", "\"type\":\"None\"").empty());
}

class LevelEndTest : public AlliesTest, public ::testing::WithParamInterface<States> {};

TEST_P(LevelEndTest, MosquitoAndAnimalsVanishInAPuffAtOnce) {
  engine::Ref<engine::GameObject> mosquito = &spawn("Moskito");
  engine::Ref<AnimalBehaviour> bear = &summon("Bear", 1.0f);
  engine::Ref<AnimalBehaviour> dog = &summon("Dog", -1.0f);
  game->setState(States::Playing);
  // Half a second is less than the search delay, so the animals have no target yet and are still
  // beside the ninja when the level ends.
  run(0.5f);
  ASSERT_NE(mosquito.get(), nullptr);
  ASSERT_NE(bear.get(), nullptr);

  game->setState(GetParam());
  // A single frame must be enough for all three to be gone, with no delay as after a strike.
  frame();
  EXPECT_EQ(mosquito.get(), nullptr);
  EXPECT_EQ(bear.get(), nullptr);
  EXPECT_EQ(dog.get(), nullptr);
  EXPECT_EQ(TracedTimes("ally_puff").size(), 3u);
}

// The same test runs once for a won and once for a lost level, named after the state.
INSTANTIATE_TEST_SUITE_P(States, LevelEndTest, ::testing::Values(States::Win, States::Lose),
                         [](const auto& param) {
                           return std::string(Quorvex::Game::StateName(param.param));
                         });

}  // namespace
