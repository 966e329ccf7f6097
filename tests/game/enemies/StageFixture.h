#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {
class Game;
class Map;
class Player;
class Step;
}  // namespace Quorvex

namespace QuorvexTest {

// Hands the game the map the test built instead of loading one.
class StageResources final : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(StageResources)

 public:
  MapLoaded pending;
  void LoadMap(MapLoaded onMapLoaded) override { pending = std::move(onMapLoaded); }
};

// The game's singletons with the ninja and his sound cues, physics, tweens and animation, and a
// map of empty steps 20 m apart, each with its landing marker, into which the test puts templates
// from the content before the map is handed over.
class StageFixture : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 50.0f;

 protected:
  void SetUp() override;
  void TearDown() override;

  void frame() { world.step(kFrame); }
  void run(float seconds);
  // Plays frames until `done` holds or `limit` seconds have passed; the seconds played.
  float runUntil(const std::function<bool()>& done, float limit);
  double now() const { return world.time().time(); }

  // Builds the map's steps; fills `steps`.
  void buildSteps(int count, float jumpDuration = 2.0f);
  // A copy of the content template `path` under `parent` (the world's root when null) at local
  // `position`.
  engine::GameObject& place(std::string_view path, engine::Transform* parent, const glm::vec3& position);
  // Hands the map over; its first step becomes the one to fight once playing.
  void handOverMap();
  void startPlaying();
  bool lost() const;

  // The ninja's character, once the map has been handed over.
  engine::Transform* character() const;
  // Trace lines of `event` holding `fragment`.
  static std::vector<std::string> traced(std::string_view event, std::string_view fragment = "");

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::TweenManager tweens;
  engine::AnimationSystem animation;
  Quorvex::Game* game = nullptr;
  StageResources* resources = nullptr;
  Quorvex::Player* player = nullptr;
  Quorvex::Map* map = nullptr;
  engine::GameObject* mapRoot = nullptr;
  std::vector<Quorvex::Step*> steps;
};

}  // namespace QuorvexTest
