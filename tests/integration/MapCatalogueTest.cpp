/*
 * Checks every level in the level list against the rules a playable map must keep: a bounded
 * number of steps, nothing in a step that can't be cleared, and enemies at a fair distance with a
 * way to the ninja. listedLevels turns the list into test parameters, and each parameter boots the
 * game at that level so that the game loads the map itself. The test body then walks the steps and
 * hands their children and enemies to the two expect helpers, which put the map and step names in
 * front of each failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/Enemy.h"
#include "game/world/BossDoor.h"
#include "game/world/BossDoorStep.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFewestSteps = 2;
constexpr int kMostSteps = 6;
// Enemies stand this far from the ninja's landing when a step wakes.
constexpr float kNearest = 10.0f;
// Both bounds are inclusive and measured on the ground plane.
constexpr float kFarthest = 20.0f;
// A walker's path must end within its kill range of the landing.
constexpr float kReach = 2.5f;

const fs::path kContent = fs::path(QUORVEX_SOURCE_DIR) / "content";

// The levels of the level list, from 1.
std::vector<int> listedLevels() {
  // Runs while the tests are being registered, outside any test, so it reports nothing itself.
  // Parsing with exceptions off makes a missing or malformed file yield a discarded value, which
  // is not an object and so gives no levels.
  std::ifstream in(kContent / "Maps/Maps.json");
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  std::vector<int> levels;
  if (list.is_object() && list.contains("references"))
    for (int level = 1; level <= static_cast<int>(list["references"].size()); ++level) levels.push_back(level);
  return levels;
}

// The game scene booted from the real content at one level, holding that level's map with the
// navigation the game builds for it.
class MapCatalogueTest : public QuorvexTest::SceneFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    boot(GetParam());
    // Whether a map arrived is left to the test body, where the failure message can name the
    // level.
    waitForMap();
  }

  // What a step child is made of, when it is not the landing: it must leave the step once dealt
  // with, or the step is never cleared.
  void expectClearable(const engine::Transform& child, const std::string& where) {
    const auto& object = child.gameObject();
    const bool enemy = object.getComponent<Quorvex::Enemy>() != nullptr;
    const bool gate = object.getComponent<Quorvex::BossDoor>() != nullptr;
    EXPECT_TRUE(enemy || gate) << where << ": \"" << object.name() << "\" never leaves the step";
  }

  void expectEnemyPlacement(const Quorvex::Enemy& enemy, const glm::vec3& landing, const std::string& where) {
    const glm::vec3 at = enemy.transform().position();
    // Height is left out: an enemy offset by (6, 3, 8) from the landing is sqrt(36 + 64) = 10
    // away, just far enough to pass.
    const float distance = glm::distance(glm::vec2(at.x, at.z), glm::vec2(landing.x, landing.z));
    EXPECT_GE(distance, kNearest) << where << ": " << enemy.name() << " starts too near";
    EXPECT_LE(distance, kFarthest) << where << ": " << enemy.name() << " starts too far";
    const auto* agent = enemy.gameObject().getComponent<engine::NavMeshAgent>();
    // Enemies without an agent, or with a speed of zero, do not walk, so they need no path and
    // only their distance is checked.
    if (agent == nullptr || agent->speed() <= 0.0f) return;
    engine::NavMeshPath path;
    ASSERT_TRUE(navigation.calculatePath(at, landing, path)) << where << ": " << enemy.name() << " has no way";
    // Finding a path is not enough, since a path may stop short of its target. The status must be
    // complete and, below, the last corner must lie close to the landing, this time with height
    // counted.
    EXPECT_EQ(path.status(), engine::NavMeshPathStatus::Complete) << where << ": " << enemy.name();
    ASSERT_FALSE(path.corners().empty()) << where;
    EXPECT_LE(glm::distance(path.corners().back(), landing), kReach)
        << where << ": " << enemy.name() << " cannot walk up to the ninja";
  }
};

TEST_P(MapCatalogueTest, TheLevelsMapIsAFewClearableStepsOfEnemiesWhoCanReachTheNinja) {
  Quorvex::Map* map = game->map();
  ASSERT_NE(map, nullptr) << "no map for level " << GetParam();
  const std::string name = map->gameObject().name();
  EXPECT_GE(map->nbOfSteps(), kFewestSteps) << name;
  EXPECT_LE(map->nbOfSteps(), kMostSteps) << name;
  const engine::Transform& steps = map->transform().child(0);
  for (const engine::Transform* stepTransform : steps.children()) {
    const std::string where = name + " " + stepTransform->gameObject().name();
    const auto* step = stepTransform->gameObject().getComponent<Quorvex::Step>();
    ASSERT_NE(step, nullptr) << where;
    ASSERT_TRUE(step->startPos) << where;
    ASSERT_EQ(step->startPos->parent(), stepTransform) << where << ": the landing belongs to its step";
    int gates = 0;
    for (const engine::Transform* child : stepTransform->children()) {
      // The landing is the step's one permanent child, so it is exempt from having to be
      // clearable.
      if (child == step->startPos.get()) continue;
      expectClearable(*child, where);
      if (child->gameObject().getComponent<Quorvex::BossDoor>() != nullptr) ++gates;
    }
    // The component was fetched through the base type Step, so the cast is what tells a boss step
    // from a plain one.
    const bool bossStep = dynamic_cast<const Quorvex::BossDoorStep*>(step) != nullptr;
    // Works both ways: a boss step without its gate fails, and so does a gate on a plain step or a
    // second gate on a boss step.
    EXPECT_EQ(gates, bossStep ? 1 : 0) << where << ": a boss gate stands on a boss step, one to a step";
    const std::vector<Quorvex::Enemy*> enemies = step->GetEnemies();
    EXPECT_FALSE(enemies.empty()) << where;
    for (const Quorvex::Enemy* enemy : enemies) expectEnemyPlacement(*enemy, step->startPos->position(), where);
  }
}

INSTANTIATE_TEST_SUITE_P(ListedLevels, MapCatalogueTest, ::testing::ValuesIn(listedLevels()));

}  // namespace
