#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"

namespace Quorvex {
class DataManager;
class Game;
class Player;
class ResourcesManager;
}  // namespace Quorvex

namespace QuorvexTest {

// The game's singletons in a playing scene with physics, tweens and animation: the game with its
// menus, the data and resources managers (with empty "Skeleton" and "Charm" entries), and the
// ninja's character, with the trace kept in memory.
class EnemyScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;

  void SetUp() override;
  void TearDown() override;

  void frame() { world.step(kFrame); }
  void run(float seconds);

  static std::shared_ptr<engine::Template> emptyTemplate(const std::string& name);
  // The trace lines of one event.
  static std::vector<std::string> events(std::string_view name);

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::TweenManager tweens;
  engine::AnimationSystem animation;
  Quorvex::Game* game = nullptr;
  Quorvex::DataManager* data = nullptr;
  Quorvex::ResourcesManager* resources = nullptr;
  Quorvex::Player* player = nullptr;
};

}  // namespace QuorvexTest
