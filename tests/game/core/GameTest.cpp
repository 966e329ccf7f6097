/*
 * Drives the game's state machine through home, play, win and lose, and checks menus, map loading,
 * level progress and reported counters. The fixture builds a world with the real managers, except
 * that a fake resource manager holds each map load until the test completes it, so the time in
 * between can be tested. State changes are recorded through the game's event, and the counters are
 * read straight from the in-memory store. Setup ends with one frame, so each test begins at home
 * with the first load pending.
 */
#include "game/core/Game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/core/World.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "game/core/DataManager.h"
#include "game/core/GameComponents.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/Cam.h"
#include "game/player/Player.h"
#include "game/services/QXManager.h"
#include "game/ui/AMenu.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/GameScene.h"

namespace {

using Quorvex::Game;
using States = Quorvex::Game::States;

// Records map loads and completes them when the test says so.
class FakeResources : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(FakeResources)

 public:
  int loads = 0;
  MapLoaded pending;
  // Keeps the callback instead of calling it, which leaves the game in its loading state until
  // complete() runs.
  void LoadMap(MapLoaded onMapLoaded) override {
    ++loads;
    pending = std::move(onMapLoaded);
  }
  Quorvex::Map& complete() {
    Quorvex::Map& map = world()->createGameObject("Map").addComponent<Quorvex::Map>();
    // Takes the callback out of the member before the call, so a load started from inside it could
    // store its own callback in pending.
    MapLoaded done = std::move(pending);
    done(&map);
    return map;
  }
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PreferenceStore::setCurrent(&store);
    Quorvex::RegisterGameComponents();
    const std::string content = std::string(QUORVEX_SOURCE_DIR) + "/content";
    engine::ContentRoot::set(content);
    // The call returns a list of errors. A fatal failure in SetUp makes the test framework skip
    // the test body, so no test runs on a half-built scene.
    ASSERT_TRUE(Quorvex::QXBootstrapper::ExecuteQXManager(world, content).empty());
    game = &QuorvexTest::AddGameWithMenus(world);
    dataManager = &world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
    resources = &world.createGameObject("ResourcesManager").addComponent<FakeResources>();
    world.createGameObject("Player").addComponent<Quorvex::Player>();
    world.createGameObject("Cam").addComponent<Quorvex::Cam>();
    // Subscribed before the first frame, so the change to Home is recorded as seen[0] and the
    // first change made by a test is seen[1].
    game->onStateChanged.subscribe([this](States s) { seen.push_back({s, game->state()}); });
    frame();
  }
  void TearDown() override {
    // Quits the world first, while the registry and the store are still in place for its
    // components.
    world.quit();
    Quorvex::QXBehaviour::ClearRegistry();
    engine::PreferenceStore::setCurrent(nullptr);
  }
  void frame() { world.step(1.0f / 60.0f); }
  // Appends the version, so LEVEL_WON is read as LEVEL_WON1. A counter that was never written
  // reads 0.
  int stored(const char* key) const { return store.getInt(std::string(key) + "1", 0); }

  // Declared before the world, so it is destroyed after it.
  engine::MemoryPreferenceStore store;
  engine::World world;
  Game* game = nullptr;
  Quorvex::DataManager* dataManager = nullptr;
  FakeResources* resources = nullptr;
  std::vector<std::pair<States, States>> seen;  // (event argument, state read inside the handler)
};

TEST_F(GameTest, StartsAtHomeWithOneMapLoadAndTheHomeMenu) {
  EXPECT_EQ(game->state(), States::Home);
  EXPECT_EQ(resources->loads, 1);
  EXPECT_TRUE(game->menuHome->IsDisplayed());
  EXPECT_FALSE(game->menuGame->IsDisplayed());
  EXPECT_TRUE(game->menuLoading->IsDisplayed()) << "the loading screen stays until the map arrives";
  Quorvex::Map& map = resources->complete();
  EXPECT_EQ(game->map(), &map);
  EXPECT_FALSE(game->menuLoading->IsDisplayed());
}

TEST_F(GameTest, SubscribersSeeTheNewStateBeforeItsEffects) {
  resources->complete();
  game->setState(States::Playing);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].first, States::Playing);
  // The handler read the new state from the game itself, so setState stores the state before it
  // raises the event.
  EXPECT_EQ(seen[1].second, States::Playing);
}

TEST_F(GameTest, SettingTheSameStateAgainDoesNothing) {
  resources->complete();
  game->setState(States::Playing);
  game->setState(States::Playing);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(stored("QX_PLAYER_GAME_COUNT"), 1) << "one level start reported";
  EXPECT_TRUE(game->menuGame->IsDisplayed());
}

TEST_F(GameTest, HomeTwiceWhileLoadingStartsOneLoad) {
  resources->complete();
  game->setState(States::Playing);
  game->setState(States::Home);
  // The first load is complete and Home has started the second. This reset comes while that one is
  // pending and must not start a third.
  game->Reset();  // e.g. a skin change while the load is in flight
  EXPECT_EQ(resources->loads, 2);
  resources->complete();
  game->Reset();
  EXPECT_EQ(resources->loads, 3) << "a completed load lets the next reset through";
}

TEST_F(GameTest, ResetEmptiesTheTrashAndDestroysTheMap) {
  // These references read as empty once their object is destroyed, so they can be checked after
  // the reset.
  engine::Ref<Quorvex::Map> first = &resources->complete();
  engine::Ref<engine::GameObject> spawned = &world.createGameObject("Projectile", game->trash.get());
  game->setState(States::Playing);
  game->setState(States::Home);
  // Destruction takes effect during a frame step, not at the moment it is requested.
  frame();
  EXPECT_FALSE(first);
  EXPECT_FALSE(spawned);
  // The reset has asked for a new map, but the fake has not delivered it.
  EXPECT_EQ(game->map(), nullptr);
}

TEST_F(GameTest, WinAdvancesTheLevelBeforeTheWinMenuAndLoseDoesNot) {
  resources->complete();
  game->setState(States::Playing);
  game->setState(States::Lose);
  EXPECT_EQ(dataManager->GetLevel(), 1);
  EXPECT_EQ(game->multiLose(), 1);
  EXPECT_TRUE(game->menuLose->IsDisplayed());
  EXPECT_EQ(stored("LEVEL_PLAYED"), 1);
  EXPECT_EQ(stored("LEVEL_WON"), 0);

  // Second round: a win after the loss. Played levels go from 1 to 2, won levels from 0 to 1, and
  // the run of losses returns to 0.
  game->setState(States::Home);
  resources->complete();
  game->setState(States::Playing);
  game->setState(States::Win);
  EXPECT_EQ(dataManager->GetLevel(), 2);
  EXPECT_EQ(game->multiLose(), 0);
  EXPECT_TRUE(game->menuWin->IsDisplayed());
  EXPECT_FALSE(game->menuGame->IsDisplayed());
  EXPECT_EQ(stored("LEVEL_PLAYED"), 2);
  EXPECT_EQ(stored("LEVEL_WON"), 1);
}

TEST_F(GameTest, SkipAfterALossAdvancesWithoutASecondReport) {
  resources->complete();
  game->setState(States::Playing);
  game->setState(States::Lose);
  // The level still goes from 1 to 2 and the loss count is cleared, yet the played counter stays
  // at 1 because the loss already reported this level.
  game->Next(true);
  game->setState(States::Home);
  EXPECT_EQ(dataManager->GetLevel(), 2);
  EXPECT_EQ(stored("LEVEL_PLAYED"), 1) << "the finish after a loss is ignored by the services";
  EXPECT_EQ(game->multiLose(), 0);
}

}  // namespace
