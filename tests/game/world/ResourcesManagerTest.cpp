/*
 * Checks how a stored level number becomes a loaded map, and how the character catalogue answers
 * questions about selection and locks. Most map tests store a level, ask the manager to load it,
 * step frames and look at the map handed to the callback. Others ask for map names directly,
 * without loading anything. The fixture supplies a manager with twenty maps, and tests that need
 * another list build a second manager beside it. Randomness comes from the world, so tests can
 * reseed or replace it.
 */
#include "game/world/ResourcesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CatalogueContent.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/player/Character.h"
#include "game/world/Map.h"

namespace {

using Quorvex::Character;
using Quorvex::DataManager;
using Quorvex::Map;
using Quorvex::ResourcesManager;

// Builds entries Map0, Map1 and so on, each with the path of its content file. Nothing is read
// here, so lists used only for choosing names need no files behind them.
Quorvex::AssetDictionnary TestMaps(int count) {
  Quorvex::AssetDictionnary maps;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Map" + std::to_string(i);
    maps.references.push_back({name, {"CatalogueMaps/" + name + ".json"}});
  }
  return maps;
}

// Draws scripted indices: each entry {index, bound} makes the next range(0, bound) return index.
class ScriptedRandom : public engine::Random {
 public:
  std::deque<std::pair<int, int>> picks;
  int draws = 0;
  // Read as a fraction of 2^32, the result lies just above index/bound. For {1, 3} the division
  // truncates to 1431655765, slightly below one third, and adding 1 lifts it just over. The index
  // must be smaller than its bound for the value to fit in 32 bits. Once the script is used up it
  // returns 0, but the draw is still counted.
  std::uint32_t next() override {
    ++draws;
    if (picks.empty()) return 0;
    const auto [index, bound] = picks.front();
    picks.pop_front();
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(index) << 32) /
                                      static_cast<std::uint64_t>(bound)) +
           1u;
  }
};

class ResourcesManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PreferenceStore::setCurrent(&store);
    Quorvex::RegisterGameComponents();
    // The component types, the content folder and the loader are all in place before the manager
    // is activated, and so are the game and the data manager it works with.
    engine::ContentRoot::set(catalogue_test::ContentFolder());
    assets = std::make_unique<engine::AssetLoader>(world, engine::AssetLoader::Options{1, 1});
    game = &world.createGameObject("Game").addComponent<Quorvex::Game>();
    data = &world.createGameObject("DataManager").addComponent<DataManager>();
    resources = &Make(20, 3);
  }
  // The world quits while the store and registry are still usable. The current store is then set
  // to null because it is a member of this fixture and dies with it, while the global pointer
  // lives on.
  void TearDown() override {
    world.quit();
    Quorvex::QXBehaviour::ClearRegistry();
    engine::PreferenceStore::setCurrent(nullptr);
  }

  ResourcesManager& Make(int maps, int ignoreFirstMapRandom) {
    return Make(TestMaps(maps), ignoreFirstMapRandom);
  }
  ResourcesManager& Make(Quorvex::AssetDictionnary maps, int ignoreFirstMapRandom) {
    engine::GameObject& object = world.createGameObject("ResourcesManager");
    // Fields are set while the object is inactive, so the manager sees its map list and limit when
    // activation starts it.
    object.setActive(false);
    auto& made = object.addComponent<ResourcesManager>();
    made.mapDictionnary = std::move(maps);
    made.ignoreFirstMapRandom = ignoreFirstMapRandom;
    object.setActive(true);
    return made;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.step(1.0f / 60.0f);
  }
  // Starts the load of `level`; the returned slot receives the map when it is delivered.
  std::shared_ptr<Map*> StartLevel(int level) {
    data->SetLevel(level);
    auto delivered = std::make_shared<Map*>(nullptr);
    resources->LoadMap([delivered](Map* map) { *delivered = map; });
    return delivered;
  }
  Map* PlayLevel(int level) {
    std::shared_ptr<Map*> delivered = StartLevel(level);
    // Two frames are enough here for a load to finish. A load that fails leaves the result null.
    Frames(2);
    return *delivered;
  }
  bool Loaded(const std::string& name) const { return resources->assetLoader()->IsLoaded(name); }

  engine::MemoryPreferenceStore store;
  engine::World world{7};
  std::unique_ptr<engine::AssetLoader> assets;
  Quorvex::Game* game = nullptr;
  DataManager* data = nullptr;
  ResourcesManager* resources = nullptr;
};

TEST_F(ResourcesManagerTest, LevelsWithinTheListLoadTheirMapsInOrderUnderTheGame) {
  EXPECT_EQ(Quorvex::QXBehaviour::resourcesManager(), resources);
  // Stored levels count from 1 while the manager's own level counts from 0, so level 1 plays Map0
  // and level 20 plays Map19, the last in the list.
  for (int level = 1; level <= 20; ++level) {
    Map* map = PlayLevel(level);
    ASSERT_NE(map, nullptr) << "level " << level;
    EXPECT_EQ(map->name(), "Map" + std::to_string(level - 1));
    EXPECT_EQ(map->transform().parent(), &game->transform());
    EXPECT_EQ(resources->currentMap(), map->name());
    EXPECT_EQ(resources->level(), level - 1);
  }
}

TEST_F(ResourcesManagerTest, PastTheListEveryDrawIsAmongTheMapsFromIgnoreFirstMapRandom) {
  std::set<std::string> drawn;
  // GetMap takes a zero-based index, so 20 to 24 are all past the end. There are 17 candidates,
  // and with even draws the chance of missing a given one 400 times is about 3 in 100 billion.
  for (int i = 0; i < 400; ++i) drawn.insert(resources->GetMap(20 + i % 5));
  std::set<std::string> expected;
  for (int i = 3; i < 20; ++i) expected.insert("Map" + std::to_string(i));
  EXPECT_EQ(drawn, expected) << "every map from 3 to 19 comes up, none below 3";
}

TEST_F(ResourcesManagerTest, PastTheListTheDrawsRepeatWithTheSeed) {
  auto draws = [this] {
    // Reseeding before each series makes the two comparable. The size check then rules out a
    // choice that repeats merely because it is constant.
    world.random().setSeed(11);
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) names.push_back(resources->GetMap(25));
    return names;
  };
  const std::vector<std::string> first = draws();
  EXPECT_EQ(draws(), first);
  EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 1u) << "a replay may bring another map";
}

TEST_F(ResourcesManagerTest, MapChoiceStaysInsideShortOrEmptyLists) {
  // The limit equals the list size, so no map is left to draw from, and the choice settles on the
  // last one, Map2. An empty list gives an empty name instead of an index out of range.
  ResourcesManager& shortList = Make(3, 3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(shortList.GetMap(3 + i), "Map2");
  EXPECT_EQ(Make(0, 3).GetMap(0), "");
}

TEST_F(ResourcesManagerTest, ReplayingALevelKeepsItsMapAndCompletesAtOnce) {
  ASSERT_NE(PlayLevel(5), nullptr);
  ASSERT_TRUE(Loaded("Map4"));
  // StartLevel steps no frames, so a filled slot right after it proves that the map was still
  // loaded and the callback ran inside the call.
  std::shared_ptr<Map*> replay = StartLevel(5);
  ASSERT_NE(*replay, nullptr) << "the kept map is delivered inside the call";
  EXPECT_EQ((*replay)->name(), "Map4");
  EXPECT_TRUE(Loaded("Map4"));
}

TEST_F(ResourcesManagerTest, AdvancingReleasesThePlayedMapAndFindsTheNextPreloaded) {
  ASSERT_NE(PlayLevel(5), nullptr);
  ASSERT_TRUE(Loaded("Map5")) << "the next level's map is preloaded";
  std::shared_ptr<Map*> next = StartLevel(6);
  ASSERT_NE(*next, nullptr) << "the preloaded map is delivered inside the call";
  EXPECT_EQ((*next)->name(), "Map5");
  EXPECT_FALSE(Loaded("Map4"));
  Frames(2);
  // After level 6 starts, the loader holds just the map in play and the one for level 7, so memory
  // does not grow as levels advance.
  EXPECT_EQ(resources->assetLoader()->keys(), (std::vector<std::string>{"Map5", "Map6"}));
}

TEST_F(ResourcesManagerTest, AFailedMapLoadNeverCallsBackAndKeepsTheCurrentMap) {
  Quorvex::AssetDictionnary maps = TestMaps(1);
  // The second entry points to a map that cannot be loaded. Level 1 plays first, so there is a
  // current map to keep when level 2 fails.
  maps.references.push_back({"Lost", {"CatalogueMaps/Lost.json"}});
  resources = &Make(maps, 0);
  ASSERT_NE(PlayLevel(1), nullptr);
  EXPECT_EQ(PlayLevel(2), nullptr);
  Frames(3);
  EXPECT_EQ(resources->currentMap(), "Map0");
  EXPECT_FALSE(Loaded("Lost"));
}

TEST_F(ResourcesManagerTest, StoredLevelsBelowOnePlayTheFirstMap) {
  // Level 0 would give index -1; it is held at the first map.
  Map* map = PlayLevel(0);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->name(), "Map0");
}

TEST_F(ResourcesManagerTest, CharacterCatalogueFollowsTheResourceNumbers) {
  std::vector<std::string> labels;
  for (const Character* c : resources->characters()) labels.push_back(c->label);
  EXPECT_EQ(labels, (std::vector<std::string>{"ninja", "skin1", "skin2", "skin3", "skin4"}));
  EXPECT_EQ(data->GetCharacter(), "ninja") << "the first label is the default selection";
  EXPECT_TRUE(resources->ContentErrors().empty());
}

TEST_F(ResourcesManagerTest, GetCharacterFallsBackToTheFirstForAnUnknownLabel) {
  data->SetCharacter("skin2");
  EXPECT_EQ(resources->GetCharacter()->label, "skin2");
  // A saved selection can name a label the catalogue does not have, so the lookup returns the
  // first character instead of null.
  data->SetCharacter("removedSkin");
  EXPECT_EQ(resources->GetCharacter()->label, "ninja");
}

TEST_F(ResourcesManagerTest, FirstLockIsTheFirstLockedInCatalogueOrder) {
  EXPECT_EQ(resources->GetCharacterFirstLock()->label, "skin1");
  data->UnlockCharacter("skin1");
  EXPECT_EQ(resources->GetCharacterFirstLock()->label, "skin2");
  // With every character unlocked, both lookups return null, so callers must check the result
  // before using it.
  for (const char* label : {"skin2", "skin3", "skin4"}) data->UnlockCharacter(label);
  EXPECT_EQ(resources->GetCharacterFirstLock(), nullptr);
  EXPECT_EQ(resources->GetCharacterRandomLock(), nullptr);
}

// The bounds shrink from 5 to 2 because each step draws among the places not yet settled.
// `expected` is the first label in the shuffled order that is still locked.
struct ShuffleCase {
  std::vector<std::pair<int, int>> picks;  // (index, bound) for k = 5 down to 2
  std::vector<std::string> unlocked;
  const char* expected;
};

class RandomLockTest : public ResourcesManagerTest, public ::testing::WithParamInterface<ShuffleCase> {};

TEST_P(RandomLockTest, ShufflesACopyFromTheEndAndTakesTheFirstLocked) {
  for (const std::string& label : GetParam().unlocked) data->UnlockCharacter(label);
  auto scripted = std::make_unique<ScriptedRandom>();
  // The reference is taken before the world takes ownership of the generator. The object itself
  // does not move, so its draw count can still be read afterwards.
  ScriptedRandom& random = *scripted;
  random.picks.assign(GetParam().picks.begin(), GetParam().picks.end());
  world.setRandom(std::move(scripted));
  const Character* picked = resources->GetCharacterRandomLock();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->label, GetParam().expected);
  EXPECT_EQ(random.draws, 4) << "one draw for each k from 5 down to 2";
  EXPECT_EQ(resources->characters().front()->label, "ninja") << "the catalogue keeps its order";
}

// From [ninja, skin1, skin2, skin3, skin4]; ninja is always unlocked.
//   swap(4,0) swap(3,3) swap(2,2) swap(1,1) -> [skin4, skin1, skin2, skin3, ninja]
//   swap(4,4) swap(3,3) swap(2,2) swap(1,0) -> [skin1, ninja, skin2, skin3, skin4]
//   swap(4,1) swap(3,0) swap(2,2) swap(1,1) -> [skin3, skin4, skin2, ninja, skin1]
INSTANTIATE_TEST_SUITE_P(
    Scripted, RandomLockTest,
    ::testing::Values(ShuffleCase{{{0, 5}, {3, 4}, {2, 3}, {1, 2}}, {}, "skin4"},
                      ShuffleCase{{{4, 5}, {3, 4}, {2, 3}, {0, 2}}, {}, "skin1"},
                      ShuffleCase{{{1, 5}, {0, 4}, {2, 3}, {1, 2}}, {}, "skin3"},
                      ShuffleCase{{{1, 5}, {0, 4}, {2, 3}, {1, 2}}, {"skin3", "skin4"}, "skin2"}),
    [](const ::testing::TestParamInfo<ShuffleCase>& param) {
      // The index keeps the generated test names unique even if two cases expect the same label,
      // giving names such as 0_skin4.
      return std::to_string(param.index) + "_" + param.param.expected;
    });

TEST_F(ResourcesManagerTest, DestructionClearsTheFirstCharacterSource) {
  // The label source is static and outlives the manager, so it must let go when the manager is
  // destroyed. The frame lets the destruction take effect, after which `resources` must not be
  // used.
  world.destroy(resources->gameObject());
  Frames(1);
  EXPECT_EQ(DataManager::FirstCharacterLabel(), "");
}

}  // namespace
