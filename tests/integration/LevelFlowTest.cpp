#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/Step.h"

namespace {

namespace fs = std::filesystem;
using States = Quorvex::Game::States;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 50.0f;

// The game scene booted from the real content in a world of its own, with physics, navigation
// and tweens, as the application runs it headless.
class LevelFlowTest : public ::testing::Test {
 protected:
  // Boots the game scene with `level` stored as the player's level.
  void boot(int level) {
    // The level is written before the store becomes current and before the scene is instantiated,
    // so start-up code that asks for the level already finds it.
    store.setInt(std::string(Quorvex::DataManager::LEVEL) + "1", level);
    engine::PreferenceStore::setCurrent(&store);
    Quorvex::RegisterGameComponents();
    engine::ContentRoot::set(content);
    world.addSystem(engine::FramePhase::Tweens, tweens);
    Quorvex::PhysicsLayers layers;
    ASSERT_TRUE(layers.Load(content / Quorvex::PhysicsLayers::kFile).empty());
    layers.Apply(physics);
    ASSERT_TRUE(Quorvex::QXBootstrapper::ExecuteQXManager(world, content.string()).empty());
    engine::TemplateLoader::Result scene = engine::TemplateLoader().loadFile(content / "Scenes/Game.json");
    ASSERT_TRUE(scene.ok());
    world.instantiate(*scene.value);
    frame();
    game = Quorvex::QXBehaviour::game();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->state(), States::Home);
  }
  void TearDown() override {
    // The world quits while the tweens and the store are still usable. The store is a member of
    // the fixture, so the global pointer to it is cleared here, or it would dangle once the
    // fixture is destroyed.
    world.quit();
    world.removeSystem(tweens);
    Quorvex::QXBehaviour::ClearRegistry();
    engine::PreferenceStore::setCurrent(nullptr);
  }
  void frame() { world.step(kFrame); }
  void run(float seconds) {
    // Stopping half a frame early keeps float rounding from adding or dropping a frame: run(0.1f)
    // stops at 0.09, so t takes 0, 0.02, 0.04, 0.06 and 0.08, which is five frames.
    for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
  }

  // Runs frames until the game holds the map its resources manager loads; the frames it took.
  int waitForMap() {
    int frames = 0;
    for (; game->map() == nullptr && frames < 100; ++frames) frame();
    return frames;
  }
  // Leaves the map in play for the next one as a player does, by `leave` (the win screen's Next, the
  // pause panel's Home), and runs frames until the game holds the new map; false when none came.
  bool nextMap(States leave) {
    const engine::Ref<Quorvex::Map> previous = game->map();
    game->setState(leave);
    game->setState(States::Home);
    for (int frames = 0; frames < 100; ++frames) {
      frame();
      if (game->map() != nullptr && game->map()->handle() != previous.handle()) return true;
    }
    return false;
  }
  // Reads, places and builds the navigation of a map; returns it with the time that took.
  Quorvex::Map* loadMap(const std::string& name, double& milliseconds) {
    const Clock::time_point begin = Clock::now();
    engine::TemplateLoader::Result loaded =
        engine::TemplateLoader().loadFile(content / "Maps" / (name + ".json"));
    if (!loaded.ok()) return nullptr;
    engine::GameObject& root = world.instantiate(*loaded.value, &game->transform());
    const bool built = navigation.buildFromStaticGeometry(root);
    milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    return built ? root.getComponent<Quorvex::Map>() : nullptr;
  }

  const fs::path content = fs::path(QUORVEX_SOURCE_DIR) / "content";
  engine::MemoryPreferenceStore store;
  // Declared ahead of the physics, navigation and assets that hold on to it: members are destroyed
  // in reverse order, so those three go first and the world after them.
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::NavMesh navigation{world};
  engine::AssetLoader assets{world, {.threads = 1, .completeAfterFrames = 1}};
  engine::TweenManager tweens;
  Quorvex::Game* game = nullptr;
};

// Wins by destroying the enemies of each step in turn, checking the landing, the waking of the
// enemies and the move to the next step on the way.
TEST_F(LevelFlowTest, ClearingEveryStepOfTheThreeStepMapWinsTheLevel) {
  const Clock::time_point begin = Clock::now();
  boot(3);
  const int frames = waitForMap();
  Quorvex::Map* map = game->map();
  ASSERT_NE(map, nullptr) << "no map after " << frames << " frames";
  const Clock::time_point loaded = Clock::now();
  ASSERT_TRUE(navigation.buildFromStaticGeometry(map->gameObject()));
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::cout << "Map3 through the resources manager: boot and load " << ms(loaded - begin) << " ms (" << frames
            << " frames), navigation mesh " << ms(Clock::now() - loaded) << " ms\n";
  ASSERT_EQ(map->nbOfSteps(), 3);
  Quorvex::Player* ninja = Quorvex::QXBehaviour::player();
  const int level = Quorvex::QXBehaviour::dataManager()->GetLevel();

  game->setState(States::Playing);
  for (int index = 0; index < map->nbOfSteps(); ++index) {
    Quorvex::Step* step = map->runningStep();
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(map->actualStep(), index);
    const glm::vec3 landing = step->startPos->position();
    EXPECT_NEAR(glm::distance(ninja->transform().position(), landing), 0.0f, 1e-3f) << "step " << index;
    run(0.1f);
    // A local vector, so destroying the enemies inside the loop does not change what is being
    // iterated.
    const std::vector<Quorvex::Enemy*> enemies = step->GetEnemies();
    ASSERT_FALSE(enemies.empty()) << "step " << index;
    for (Quorvex::Enemy* foe : enemies) {
      EXPECT_TRUE(foe->isActive) << "step " << index;
      world.destroy(foe->gameObject());
    }
    // IsDone is read only two frames after the destroy calls, which gives the removal and the
    // step's own update time to happen.
    frame();
    frame();
    EXPECT_TRUE(step->IsDone()) << "step " << index;
    // Waits out the pause and the jump to the next step, with 0.1 s to spare. The last step has no
    // jump after it, and skipping the wait there lets the win delay below be timed from its
    // clearing.
    if (index + 1 < map->nbOfSteps()) run(1.5f + step->jumpDuration + 0.1f);
  }
  // Once indices 0, 1 and 2 are cleared, the step index equals the step count, one past the last
  // step.
  EXPECT_EQ(map->actualStep(), 3);
  // These two runs bracket the win delay: 45 frames in, the game must still be playing, and 10
  // frames later it must have been won. A shorter or longer delay in the game breaks one of the
  // two checks.
  run(0.9f);
  EXPECT_EQ(game->state(), States::Playing);
  run(0.2f);
  EXPECT_EQ(game->state(), States::Win);
  EXPECT_EQ(Quorvex::QXBehaviour::dataManager()->GetLevel(), level + 1);
}

TEST_F(LevelFlowTest, EveryStarterMapLoadsWithOnePermanentChildAndEnemiesPerStep) {
  struct Case {
    std::string name;
    int steps;
  };
  boot(1);
  for (const Case& c : {Case{"Map1", 2}, Case{"Map2", 2}, Case{"Map3", 3}}) {
    const std::string& name = c.name;
    double milliseconds = 0.0;
    Quorvex::Map* map = loadMap(name, milliseconds);
    ASSERT_NE(map, nullptr) << name;
    // The steps are the children of the map's first child, so the order of the map's own children
    // matters.
    const engine::Transform& steps = map->transform().child(0);
    EXPECT_EQ(map->nbOfSteps(), c.steps) << name;
    for (engine::Transform* stepTransform : steps.children()) {
      const auto* step = stepTransform->gameObject().getComponent<Quorvex::Step>();
      ASSERT_NE(step, nullptr) << name;
      ASSERT_TRUE(step->startPos) << name;
      EXPECT_EQ(step->startPos->parent(), stepTransform) << name;
      // The landing is the one child that is not an enemy: a step with four enemies must have
      // exactly five children. A stray object, or an enemy that GetEnemies misses, breaks the
      // equality.
      EXPECT_EQ(stepTransform->childCount(), step->GetEnemies().size() + 1) << name;
      EXPECT_FALSE(step->GetEnemies().empty()) << name;
    }
    // Each map is removed and a frame stepped before the next one is loaded, so that the maps are
    // checked one at a time.
    world.destroy(map->gameObject());
    frame();
  }
}

// A map played after another in the same process: every enemy of the new map must stand on the
// new map's ground, as in a process that starts on it. The case is the level won before: every
// map of the list but the last.
class MapAfterMapTest : public LevelFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(MapAfterMapTest, EnemiesOfTheNextMapStandOnItsGround) {
  boot(GetParam());
  waitForMap();
  ASSERT_NE(game->map(), nullptr);
  ASSERT_TRUE(nextMap(States::Win));
  frame();
  std::vector<Quorvex::Enemy*> enemies;
  game->map()->gameObject().getComponentsInChildren<Quorvex::Enemy>(enemies);
  ASSERT_FALSE(enemies.empty());
  int walking = 0;
  for (const Quorvex::Enemy* foe : enemies) {
    const auto* agent = foe->gameObject().getComponent<engine::NavMeshAgent>();
    if (agent == nullptr || !agent->enabled()) continue;
    ++walking;
    EXPECT_TRUE(agent->isOnNavMesh()) << foe->name() << " at x " << foe->transform().position().x << ", z "
                                      << foe->transform().position().z;
  }
  EXPECT_GT(walking, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, MapAfterMapTest,
                         ::testing::Range(1, Quorvex::AutoplaySession::MapCount(
                                                 std::filesystem::path(QUORVEX_SOURCE_DIR) / "content")),
                         [](const ::testing::TestParamInfo<int>& level) {
                           return "Map" + std::to_string(level.param + 1) + "AfterMap" +
                                  std::to_string(level.param);
                         });

// Leaving a level while the ninja jumps to the next step (the pause panel's Home) must not carry
// the jump into the map that follows: he starts it standing at its start, in control.
TEST_F(LevelFlowTest, AJumpUnderWayWhenTheLevelIsLeftEndsWithIt) {
  boot(3);
  waitForMap();
  Quorvex::Map* map = game->map();
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(navigation.buildFromStaticGeometry(map->gameObject()));
  game->setState(States::Playing);
  run(0.1f);
  for (Quorvex::Enemy* foe : map->runningStep()->GetEnemies()) world.destroy(foe->gameObject());
  run(1.5f + 0.5f);
  Quorvex::Player* ninja = Quorvex::QXBehaviour::player();
  ASSERT_TRUE(tweens.isTweening(ninja->transform())) << "the jump to the second step is under way";
  const glm::vec3 start = glm::vec3(0.0f, 0.5f, 0.0f);
  ASSERT_TRUE(nextMap(States::Playing));
  run(2.0f);
  EXPECT_NEAR(glm::distance(ninja->transform().position(), start), 0.0f, 1e-3f)
      << ninja->transform().position().z;
  EXPECT_TRUE(ninja->isControllable());
  EXPECT_FALSE(tweens.isTweening(ninja->transform()));
}

}  // namespace
