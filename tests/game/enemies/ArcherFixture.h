#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string_view>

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

// Hands the game the one-step map the test built instead of loading one.
class RangedStageResources final : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(RangedStageResources)

 public:
  MapLoaded pending;
  void LoadMap(MapLoaded onMapLoaded) override { pending = std::move(onMapLoaded); }
};

// The game's singletons with the ninja and his sound cues, physics, and a map of one step into
// which the test puts archers and bombers from the content; play() wakes them as the real step does.
class ArcherFixture : public ::testing::Test {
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

  // A copy of the content template `path` on the step at local `position`.
  engine::GameObject& place(std::string_view path, const glm::vec3& position);
  // Hands the map over and starts playing: the step's enemies wake.
  void play();
  bool lost() const;
  // How many trace lines of `event` there are so far.
  static std::size_t traceCount(std::string_view event);

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::TweenManager tweens;
  engine::AnimationSystem animation;
  Quorvex::Game* game = nullptr;
  RangedStageResources* resources = nullptr;
  Quorvex::Player* player = nullptr;
  engine::GameObject* mapRoot = nullptr;
  Quorvex::Step* step = nullptr;
};

}  // namespace QuorvexTest
