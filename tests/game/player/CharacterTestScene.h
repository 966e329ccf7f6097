#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/player/SkillDatas.h"
#include "game/world/ResourcesManager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Quorvex {
class Character;
class DataManager;
class Enemy;
class Game;
class Map;
class Player;
class UpgradesManager;
}  // namespace Quorvex

namespace QuorvexTest {

// Skill data whose every level launches `fxPrefab`, with the given speed and collider size.
Quorvex::SkillDatas Launching(const std::string& fxPrefab, float speed = 0.0f, float size = 0.5f);

// A catalogue whose map is the one the test builds.
class HeldMapResources : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(HeldMapResources)

 public:
  MapLoaded pending;
  void LoadMap(MapLoaded onMapLoaded) override { pending = std::move(onMapLoaded); }
};

// A game scene built in code around one character: the game with its trash, the progress store,
// the skill registry, a catalogue with small named templates, the player, the camera rig, and a
// map with one running step. The character stands at the origin facing +x (so F = +x and
// R = -z), its shooting point 1.5 m up and 0.5 m ahead. Skill templates are small files written
// into a content folder of the test's own (Templates/Skills/CharTest*.json).
class CharacterScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;
  static const glm::vec3 F;
  static const glm::vec3 R;
  static const glm::vec3 UP;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  void frame() { world.step(kFrame); }
  void run(float seconds);

  // Registers `datas` under `skillName` and stores `level` as its upgrade level.
  void giveSkill(const std::string& skillName, Quorvex::SkillDatas datas, int level);
  void setLevel(const std::string& skillName, int level);

  // Adds an enemy to the running step: a navigation agent of `speed`, an animator at speed 1,
  // its agent controller and three paralysis effects (off).
  Quorvex::Enemy& addEnemy(const glm::vec3& position, float speed);

  // The objects under the game's trash now, in child order.
  std::vector<engine::GameObject*> spawned() const;
  // Objects named `name` anywhere in the world.
  std::vector<engine::GameObject*> named(const std::string& name) const;
  // Replaces the character by one whose animator plays the test controller CharTestNinja.
  Quorvex::Character& spawnNinja();
  glm::vec3 shootingPoint() const;
  bool traced(const std::string& text) const;

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::TweenManager tweens;
  engine::AnimationSystem animation;
  Quorvex::Game* game = nullptr;
  Quorvex::DataManager* data = nullptr;
  Quorvex::UpgradesManager* registry = nullptr;
  HeldMapResources* resources = nullptr;
  Quorvex::Player* player = nullptr;
  Quorvex::Map* map = nullptr;
  engine::Transform* step = nullptr;
  Quorvex::Character* character = nullptr;
  std::filesystem::path savedRoot;
  static std::filesystem::path folder;
};

}  // namespace QuorvexTest
