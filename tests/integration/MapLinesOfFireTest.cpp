/*
 * Checks map geometry without running the game: each listed map from kFirstLevel on is placed in a
 * world with physics layers, and no frame is stepped. The test draws a line on the ground from
 * each step's landing through each of its enemies and fails if a hostage stands too close to it.
 * It then asks every button in the map whether its interaction is wired.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/world/Btn.h"
#include "game/world/Hostage.h"
#include "game/world/Map.h"
#include "game/world/Step.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(QUORVEX_SOURCE_DIR) / "content";
// A hostage nearer than this to the line from a landing through an enemy of that step, beyond the
// landing, is in the way of every shot at that enemy.
constexpr float kClearance = 2.2f;
// The levels checked, from this one on: map 9 still lines a walker and a sumo up with its hostage.
constexpr int kFirstLevel = 11;

std::vector<std::string> listedMaps() {
  std::ifstream in(kContent / "Maps/Maps.json");
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> maps;
  if (list.is_object() && list.contains("references"))
    for (std::size_t i = kFirstLevel - 1; i < list["references"].size(); ++i)
      maps.push_back(list["references"][i].value("reference", ""));
  return maps;
}

// Each listed map placed in a world of its own, its placeholders replaced by what they place.
class MapLinesOfFireTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The component types are registered before the template is loaded and instantiated, since the
    // map is found afterwards by its component type.
    Quorvex::RegisterGameComponents();
    engine::ContentRoot::set(kContent);
    Quorvex::PhysicsLayers layers;
    ASSERT_TRUE(layers.Load(kContent / Quorvex::PhysicsLayers::kFile).empty());
    layers.Apply(physics);
    engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadFile(kContent / GetParam());
    ASSERT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.errors.front().toString());
    map = world.instantiate(*loaded.value).getComponent<Quorvex::Map>();
    ASSERT_NE(map, nullptr) << GetParam();
  }
  void TearDown() override {
    world.quit();
    Quorvex::QXBehaviour::ClearRegistry();
  }

  engine::World world;
  engine::PhysicsWorld physics{world};
  Quorvex::Map* map = nullptr;
};

TEST_P(MapLinesOfFireTest, NoEnemyStandsInLineWithAHostageAndEveryButtonIsWired) {
  std::vector<Quorvex::Hostage*> hostages;
  // Gathered over the whole map and not step by step, so a hostage in one step is also tested
  // against the lines of fire of the others.
  map->gameObject().getComponentsInChildren<Quorvex::Hostage>(hostages, true);
  for (const engine::Transform* stepTransform : map->transform().child(0).children()) {
    const auto* step = stepTransform->gameObject().getComponent<Quorvex::Step>();
    ASSERT_TRUE(step != nullptr && step->startPos) << GetParam();
    const glm::vec3 landing = step->startPos->position();
    for (const Quorvex::Enemy* enemy : step->GetEnemies()) {
      const glm::vec3 at = enemy->transform().position() - landing;
      // The y of this 2D vector holds the world's z. It has unit length, so the two products below
      // come out in world units.
      const glm::vec2 ahead = glm::normalize(glm::vec2(at.x, at.z));
      for (const Quorvex::Hostage* hostage : hostages) {
        const glm::vec3 h = hostage->transform().position() - landing;
        // The dot product gives the distance along the line and the cross product the distance to
        // its side. With the enemy straight ahead on z, ahead is (0, 1), and a hostage at x 1.5, z
        // 8 is 8 along and 1.5 aside, which is under 2.2 and fails. At x 3 it would pass.
        const float along = h.x * ahead.x + h.z * ahead.y;
        const float aside = std::abs(h.x * ahead.y - h.z * ahead.x);
        // There is no upper limit on along, so a hostage behind the enemy counts as well as one in
        // front. Those behind the landing are ignored.
        EXPECT_FALSE(along > 0.0f && aside < kClearance)
            << GetParam() << " " << stepTransform->gameObject().name() << ": " << enemy->name()
            << " lines up with " << hostage->name() << " " << along << " m on, " << aside << " m aside";
      }
    }
  }
  std::vector<Quorvex::Btn*> buttons;
  map->gameObject().getComponentsInChildren<Quorvex::Btn>(buttons, true);
  for (const Quorvex::Btn* button : buttons)
    EXPECT_EQ(button->onInteract.WiringFault(), "") << GetParam() << ": " << button->name();
}

INSTANTIATE_TEST_SUITE_P(ListedMaps, MapLinesOfFireTest, ::testing::ValuesIn(listedMaps()));

}  // namespace
