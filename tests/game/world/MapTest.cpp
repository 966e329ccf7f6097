/*
 * Builds small maps in a live world and steps it at 50 frames a second to check how a map goes
 * through its steps. Entering play wakes the first step's enemies; once they are gone the map
 * moves on, the player jumps to the next step, and the level is won after the last. The fixture
 * holds back the game's request for a map until loadMap has built one and answers it. Further
 * tests cover the choice of an enemy target, the replacing of placeholders by spawned enemies, and
 * a step that is cleared by its gate.
 */
#include "game/world/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Cam.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/ui/AMenu.h"
#include "game/world/BossDoor.h"
#include "game/world/BossDoorStep.h"
#include "game/world/GenerateEnemy.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Step.h"
#include "game/world/TemplateSpawner.h"
#include "tests/support/GameScene.h"

namespace {

using Quorvex::Enemy;
using Quorvex::Map;
using Quorvex::Step;
using States = Quorvex::Game::States;

constexpr float kFrame = 1.0f / 50.0f;
// Steps lie along z, so step 1 is at 20 and step 2 at 40.
constexpr float kStepSpacing = 20.0f;

// Hands the game whatever map the test built.
class HeldResources : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(HeldResources)

 public:
  MapLoaded pending;
  // Keeps the request instead of loading anything, so the test decides when the map arrives.
  void LoadMap(MapLoaded onMapLoaded) override { pending = std::move(onMapLoaded); }
};

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made current before the services and the data manager exist. Each test has its own store, so
    // the saved level starts at 1, as the win and loss tests expect.
    engine::PreferenceStore::setCurrent(&store);
    ASSERT_TRUE(QuorvexTest::BootServices(world));
    world.addSystem(engine::FramePhase::Tweens, tweens);
    game = &QuorvexTest::AddGameWithMenus(world);
    dataManager = &world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
    resources = &world.createGameObject("ResourcesManager").addComponent<HeldResources>();
    player = &world.createGameObject("Player").addComponent<Quorvex::Player>();
    world.createGameObject("Cam").addComponent<Quorvex::Cam>();
    frame();
  }
  void TearDown() override {
    QuorvexTest::ShutDownServices(world);
  }

  void frame() { world.step(kFrame); }
  void run(float seconds) {
    // Half a frame is taken off the limit so that rounding in the sum cannot add a frame:
    // run(0.5f) steps at t = 0 to 0.48, which is 25 frames.
    for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
  }

  // A map with one step per entry, each holding its landing marker and that many enemies in a row.
  Map& loadMap(const std::vector<int>& enemiesPerStep) {
    // Needs the game's request to be pending already, which it is after SetUp. The fixture's step
    // list is not emptied here, so a test loads one map only.
    engine::GameObject& root = world.createGameObject("TestMap");
    engine::GameObject& container = world.createGameObject("Steps", &root.transform());
    for (std::size_t i = 0; i < enemiesPerStep.size(); ++i) {
      engine::GameObject& stepObject =
          world.createGameObject("Step" + std::to_string(i), &container.transform());
      stepObject.transform().setPosition({0.0f, 0.0f, kStepSpacing * static_cast<float>(i)});
      engine::GameObject& landing = world.createGameObject("Landing", &stepObject.transform());
      // The height of 0.5 and the turn of 90 degrees come back in the tests as the player's
      // position and heading after landing.
      landing.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
      landing.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
      Step& step = stepObject.addComponent<Step>();
      step.startPos = &landing.transform();
      steps.push_back(&step);
      for (int k = 0; k < enemiesPerStep[i]; ++k) {
        engine::GameObject& foe =
            world.createGameObject("Enemy" + std::to_string(k), &stepObject.transform());
        // Enemies stand one unit apart, 10 units in front of their step's origin; enemy 2 of step
        // 1 is at x = 2, z = 30.
        foe.transform().setLocalPosition({static_cast<float>(k), 0.0f, 10.0f});
        foe.addComponent<Enemy>();
      }
    }
    // Added last, so that the steps and enemies are already below the root when the map looks for
    // them.
    Map& map = root.addComponent<Map>();
    resources->pending(&map);
    frame();
    return map;
  }
  // Reads the fixture's own list and not the map; the map parameter only shows which map is meant.
  // An index past the end throws.
  Step& stepOf(Map&, std::size_t index) const { return *steps.at(index); }
  void killEnemies(Step& step) {
    // Removes the objects instead of marking them dead. The step notices on later frames, so
    // callers step the world before they check it.
    for (Enemy* foe : step.GetEnemies()) world.destroy(foe->gameObject());
  }
  void play() {
    game->setState(States::Playing);
    frame();
  }

  // Declared before the world, so it is destroyed after it and is still there while the components
  // go.
  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::TweenManager tweens;
  Quorvex::Game* game = nullptr;
  Quorvex::DataManager* dataManager = nullptr;
  HeldResources* resources = nullptr;
  Quorvex::Player* player = nullptr;
  std::vector<Step*> steps;  // of the loaded map, in play order
};

TEST_F(MapTest, CountsItsStepsAndPlacesTheNinjaAtTheStart) {
  // Moved away and given a skill name first, so that the checks show the loading of a map resets
  // both.
  player->transform().setPosition({5.0f, 5.0f, 5.0f});
  player->skillName = "AB";
  Map& map = loadMap({1, 2, 0});
  EXPECT_EQ(map.nbOfSteps(), 3);
  EXPECT_EQ(map.actualStep(), 0);
  EXPECT_EQ(map.runningStep(), nullptr);
  EXPECT_EQ(player->transform().position(), glm::vec3(0.0f, 0.5f, 0.0f));
  EXPECT_TRUE(player->skillName.empty());
}

TEST_F(MapTest, PlayWakesOnlyTheFirstStepsEnemiesOnALaterFrame) {
  Map& map = loadMap({2, 1});
  // The state is set without play(), which would step a frame and hide that the enemies are still
  // asleep right after the change.
  game->setState(States::Playing);
  EXPECT_EQ(map.runningStep(), &stepOf(map, 0));
  for (Enemy* foe : stepOf(map, 0).GetEnemies()) EXPECT_FALSE(foe->isActive);
  frame();
  frame();
  for (Enemy* foe : stepOf(map, 0).GetEnemies()) EXPECT_TRUE(foe->isActive);
  for (Enemy* foe : stepOf(map, 1).GetEnemies()) EXPECT_FALSE(foe->isActive);
}

TEST_F(MapTest, OnlyTheCurrentStepIsCleared) {
  Map& map = loadMap({1, 1, 1});
  play();
  // Empties a step that is not yet current; half a second later it must still not count as done.
  killEnemies(stepOf(map, 1));
  run(0.5f);
  EXPECT_FALSE(stepOf(map, 1).IsDone());
  EXPECT_EQ(map.actualStep(), 0);

  killEnemies(stepOf(map, 0));
  frame();
  frame();
  EXPECT_TRUE(stepOf(map, 0).IsDone());
  // The emptied second step clears as soon as it becomes current, before the jump onto it.
  EXPECT_TRUE(stepOf(map, 1).IsDone());
  // One kill moves the index from 0 past the empty step 1 to 2, within two frames and without
  // waiting for a jump.
  EXPECT_EQ(map.actualStep(), 2);
  EXPECT_EQ(map.runningStep(), &stepOf(map, 2));
  EXPECT_FALSE(stepOf(map, 2).IsDone());
  EXPECT_EQ(game->state(), States::Playing);
}

TEST_F(MapTest, NextStepJumpsAfterADelayWithoutControlAndWakesTheEnemiesOnLanding) {
  Map& map = loadMap({1, 2});
  play();
  killEnemies(stepOf(map, 0));
  frame();
  frame();
  ASSERT_EQ(map.actualStep(), 1);
  // The index has moved on, but the player stays in place and in control at 1.4 seconds and loses
  // control by 1.6. The jump then lasts about two seconds.
  run(1.4f);
  EXPECT_TRUE(player->isControllable());
  EXPECT_EQ(player->transform().position(), glm::vec3(0.0f, 0.5f, 0.0f));
  run(0.2f);
  EXPECT_FALSE(player->isControllable());
  run(1.0f);
  EXPECT_GT(player->transform().position().y, 2.0f);  // in the air, half way
  // The enemies of the new step sleep through the flight and are awake once the player has landed
  // and has control again.
  for (Enemy* foe : stepOf(map, 1).GetEnemies()) EXPECT_FALSE(foe->isActive);
  run(1.1f);
  const glm::vec3 landed = player->transform().position();
  EXPECT_NEAR(landed.x, 0.0f, 1e-4f);
  EXPECT_NEAR(landed.y, 0.5f, 1e-4f);
  EXPECT_NEAR(landed.z, kStepSpacing, 1e-4f);
  EXPECT_NEAR(player->transform().eulerAngles().y, 90.0f, 0.01f);
  EXPECT_TRUE(player->isControllable());
  for (Enemy* foe : stepOf(map, 1).GetEnemies()) EXPECT_TRUE(foe->isActive);
}

TEST_F(MapTest, TheLevelIsWonOneSecondAfterTheLastStep) {
  Map& map = loadMap({1});
  play();
  killEnemies(stepOf(map, 0));
  frame();
  frame();
  // With a single step, index 1 is past the end and marks the map as finished. The win follows
  // between 0.9 and 1.1 seconds later.
  ASSERT_EQ(map.actualStep(), 1);
  run(0.9f);
  EXPECT_EQ(game->state(), States::Playing);
  run(0.2f);
  EXPECT_EQ(game->state(), States::Win);
  EXPECT_EQ(dataManager->GetLevel(), 2);
  run(2.0f);
  EXPECT_EQ(dataManager->GetLevel(), 2);  // won once
}

TEST_F(MapTest, ALossWithinTheLastSecondStaysALoss) {
  Map& map = loadMap({1});
  play();
  killEnemies(stepOf(map, 0));
  // Stops inside the second before the win. The full second run after the loss goes past the
  // moment the win was due.
  run(0.5f);
  game->setState(States::Lose);
  run(1.0f);
  EXPECT_EQ(game->state(), States::Lose);
  EXPECT_EQ(dataManager->GetLevel(), 1);
}

TEST_F(MapTest, DestroyingTheMapUnsubscribesIt) {
  Map& map = loadMap({1});
  // Compared before and after, so the other subscribers of the game do not matter.
  const std::size_t subscribed = game->onStateChanged.subscriberCount();
  world.destroy(map.gameObject());
  frame();
  EXPECT_EQ(game->onStateChanged.subscriberCount(), subscribed - 1);
}

TEST_F(MapTest, ClosestEnemyLeavesOutTheAskerTheDeadAndTheCharmed) {
  Map& map = loadMap({4});
  // Before play no step is running, so there is nobody to aim at, although the enemies exist.
  EXPECT_EQ(map.GetClosestAliveEnemy({0.0f, 0.0f, 0.0f}, false), nullptr);  // before play
  EXPECT_TRUE(map.GetAllEnemiesOnStep().empty());
  play();
  // Enemies k = 0..3 stand at x = k, z = 10 on the first step.
  const std::vector<Enemy*> foes = stepOf(map, 0).GetEnemies();
  ASSERT_EQ(foes.size(), 4u);
  struct Case {
    const char* what;
    glm::vec3 point;
    bool includeCharmed;
    int asking;  // index of the asking enemy, -1 for none
    std::vector<int> dead;
    std::vector<int> charmed;
    int expected;  // -1 for none
  };
  // Distances follow from x = k. From x = 0.5 enemies 0 and 1 are both 0.5 away and the first one
  // wins. With enemy 1 asking from its own place, 0 and 2 are both 1 away and again the first
  // wins. In the last case 0 and 1 are dead, 2 is charmed and 3 is asking, which leaves none.
  const Case cases[] = {
      {"nearest", {2.9f, 0.0f, 10.0f}, false, -1, {}, {}, 3},
      {"tie goes to the first child", {0.5f, 0.0f, 10.0f}, false, -1, {}, {}, 0},
      {"the asker is not its own target", {1.0f, 0.0f, 10.0f}, false, 1, {}, {}, 0},
      {"the dead are left out", {0.0f, 0.0f, 10.0f}, false, -1, {0}, {}, 1},
      {"the charmed are left out", {0.0f, 0.0f, 10.0f}, false, -1, {}, {0, 1}, 2},
      {"the charmed count when asked", {0.0f, 0.0f, 10.0f}, true, -1, {}, {0}, 0},
      {"a charmed asker fights the others", {0.0f, 0.0f, 10.0f}, false, 0, {}, {0}, 1},
      {"nobody left", {0.0f, 0.0f, 10.0f}, false, 3, {0, 1}, {2}, -1},
  };
  for (const Case& c : cases) {
    // Sets both flags on all the enemies in every case, so nothing carries over from the case
    // before.
    for (std::size_t i = 0; i < foes.size(); ++i) {
      foes[i]->isAlive = std::find(c.dead.begin(), c.dead.end(), static_cast<int>(i)) == c.dead.end();
      foes[i]->isCharmed =
          std::find(c.charmed.begin(), c.charmed.end(), static_cast<int>(i)) != c.charmed.end();
    }
    const Enemy* asking = c.asking < 0 ? nullptr : foes[static_cast<std::size_t>(c.asking)];
    const Enemy* expected = c.expected < 0 ? nullptr : foes[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(map.GetClosestAliveEnemy(c.point, c.includeCharmed, asking), expected) << c.what;
  }
}

TEST_F(MapTest, GenerateEnemyTakesThePlaceholdersPlace) {
  constexpr const char* kWalker = "Templates/Enemies/Walker";
  const std::shared_ptr<const engine::Template> original = Quorvex::TemplateSpawner::Load(kWalker);
  ASSERT_NE(original, nullptr);
  const auto* templateAgent = original->root().getComponentInChildren<engine::NavMeshAgent>(true);
  ASSERT_NE(templateAgent, nullptr);
  // Read from the template itself, since an agent speed of -1 on the generator leaves this value
  // in place.
  const float templateSpeed = templateAgent->speed();
  struct Case {
    float agentSpeed;
    bool hasArmor;
    float expectedSpeed;
  };
  for (const Case& c : {Case{-1.0f, false, templateSpeed}, Case{3.25f, true, 3.25f}}) {
    engine::GameObject& step = world.createGameObject("Step");
    // Landing and Prop stand on either side of the placeholder, so the test can see that the enemy
    // takes its exact place among the children, index 1.
    world.createGameObject("Landing", &step.transform());
    engine::GameObject& spot = world.createGameObject("Spot", &step.transform());
    spot.transform().setLocalPosition({1.0f, 0.0f, 12.0f});
    spot.transform().setLocalScale(glm::vec3(1.5f));
    world.createGameObject("Prop", &step.transform());
    // Kept inactive while the component is added and filled in, so that it does its work with the
    // fields already set.
    spot.setActive(false);
    auto& generator = spot.addComponent<Quorvex::GenerateEnemy>();
    generator.enemy.name = kWalker;
    generator.agentSpeed = c.agentSpeed;
    generator.hasArmor = c.hasArmor;
    spot.setActive(true);  // created now, as inside a fresh map
    // Still three children: the placeholder has left the step and the enemy stands in for it.
    ASSERT_EQ(step.transform().childCount(), 3u);
    engine::GameObject& spawned = step.transform().child(1).gameObject();
    Enemy* foe = spawned.getComponent<Enemy>();
    ASSERT_NE(foe, nullptr);
    EXPECT_EQ(foe->isArmor, c.hasArmor);
    const auto* agent = spawned.getComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed(), c.expectedSpeed);
    frame();
    EXPECT_FLOAT_EQ(agent->speed(), c.expectedSpeed * Quorvex::AgentController::SPEED_FACTOR)
        << "from the first frame the agent walks faster than placed, not at the template's speed";
    EXPECT_EQ(spawned.transform().position(), glm::vec3(1.0f, 0.0f, 12.0f));
    EXPECT_EQ(spawned.transform().localScale(), glm::vec3(1.5f));
    // The placeholder is not destroyed: it ends as an inactive child of the enemy, which has taken
    // over its position and scale.
    EXPECT_EQ(spot.transform().parent(), &spawned.transform());
    EXPECT_FALSE(spot.activeSelf());
    world.destroy(step);
    frame();
  }
}

TEST_F(MapTest, ABossStepOpensItsGateASecondAfterWakingAndIsClearedOnceTheGateLeaves) {
  Map& map = loadMap({1, 1});
  engine::GameObject& stepObject = stepOf(map, 0).gameObject();
  killEnemies(stepOf(map, 0));
  // The plain step gives way to a boss step on the same object. From here on the test uses
  // stepObject, because stepOf(map, 0) would still go through the pointer to the old step.
  world.destroy(*stepObject.getComponent<Step>());
  auto& bossStep = stepObject.addComponent<Quorvex::BossDoorStep>();
  // Child 0 is the landing marker, which loadMap creates before the enemies.
  bossStep.startPos = &stepObject.transform().child(0);
  engine::GameObject& gate = world.createGameObject("BossGate", &stepObject.transform());
  auto& door = gate.addComponent<Quorvex::BossDoor>();
  door.lockModel = &world.createGameObject("Lock", &gate.transform());
  door.doorLeft = &world.createGameObject("DoorLeft", &gate.transform());
  door.doorRight = &world.createGameObject("DoorRight", &gate.transform());
  // Lets the removals take effect and the new components start before play begins.
  frame();

  play();
  // Woken at once; the gate opens one second later: lock turn 1 s, pause 0.5 s, wings 1 s.
  run(3.3f);
  // The gate opens at 1 second, the lock is done at 2, the pause at 2.5 and the wings at 3.5. At
  // 3.3 the wings are still moving, hence the wide tolerance, and the step is not cleared yet.
  EXPECT_EQ(map.actualStep(), 0);
  EXPECT_EQ(gate.transform().parent(), &stepObject.transform());
  EXPECT_NEAR(door.doorRight->transform().localEulerAngles().y, 90.0f, 15.0f);
  run(0.4f);
  // At 3.7 seconds the wings are done. The gate has moved from the step to the trash, and that is
  // what clears the step.
  EXPECT_EQ(gate.transform().parent(), game->trash.get());
  EXPECT_EQ(map.actualStep(), 1);
  // The angle may be read as 270; the remainder by 360 turns that into -90.
  EXPECT_NEAR(std::remainder(door.doorLeft->transform().localEulerAngles().y, 360.0f), -90.0f, 0.5f);

  // The reference tests false once its object is destroyed, so it can be asked after the gate is
  // gone, where the plain reference could not.
  engine::Ref<engine::GameObject> gateRef(&gate);
  run(5.1f);
  EXPECT_FALSE(gateRef);
}

}  // namespace
