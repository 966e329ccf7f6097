#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/enemies/FractureManager.h"
#include "game/enemies/PartType.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {
class Game;
class ItemPool;
class PoolManager;
class PoolObjFracture;
}  // namespace Quorvex

namespace QuorvexTest {

// Keeps the scene's map load waiting: these tests build their world in code.
class IdleResources final : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(IdleResources)

 public:
  void LoadMap(MapLoaded) override {}
};

// The game's singletons with physics, tweens and the trace in memory, and fragment pools and
// breakable bodies built in code.
class FractureFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;

  void SetUp() override;
  void TearDown() override;

  void frame() { world.step(kFrame); }
  void run(float seconds);

  // A pool of `copies` broken copies of `type`, each of `pieces` hidden pieces spread along x.
  Quorvex::ItemPool& pool(Quorvex::PartType type, int copies, int pieces = 2);
  // One pool of `copies` copies for every part type.
  void poolsForEveryPart(int copies);
  // A body at `position` with a point for every part type and a body, an armour and an alpaca
  // material (colours red, grey and white); its first frame has not run yet.
  Quorvex::FractureManager& body(const std::string& name, const glm::vec3& position, int options);

  // How many copies of `type` were handed out, read from the trace.
  int handedOut(Quorvex::PartType type) const;
  int traced(std::string_view event) const;

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::TweenManager tweens;
  Quorvex::Game* game = nullptr;
  IdleResources* resources = nullptr;
  Quorvex::PoolManager* pools = nullptr;
};

}  // namespace QuorvexTest
