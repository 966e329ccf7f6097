#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/core/QXBehaviour.h"
#include "game/world/ResourcesManager.h"

namespace engine {
class Rigidbody;
class Template;
}  // namespace engine
namespace Quorvex {
class DataManager;
class Enemy;
class Game;
class Player;
class Step;
}  // namespace Quorvex

namespace QuorvexTest {

// Stand-ins for the breakable props and explosive barrels, known to the skill objects by their
// component names.
class DestructibleObjet final : public Quorvex::QXBehaviour {
  ENGINE_COMPONENT(DestructibleObjet)
};
class TNT final : public Quorvex::QXBehaviour {
  ENGINE_COMPONENT(TNT)
};

// Hands the game whatever map the test built.
class HeldResources final : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(HeldResources)

 public:
  MapLoaded pending;
  void LoadMap(MapLoaded onMapLoaded) override { pending = std::move(onMapLoaded); }
};

// The game's singletons, physics, tweens and the trace in memory, for skill objects built in code.
class SkillsFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;

  void SetUp() override;
  void TearDown() override;

  void frame() { world.step(kFrame); }
  void run(float seconds);

  // An object at `position`; inactive when asked, so fields can be set before it is created.
  engine::GameObject& object(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                             bool active = true);
  // A body without gravity on the object.
  engine::Rigidbody& body(engine::GameObject& object, bool kinematic = false);
  // An enemy body on the layer "Enemy" with a sphere collider.
  Quorvex::Enemy& enemy(const std::string& name, const glm::vec3& position,
                        engine::Transform* parent = nullptr);
  // Plays a one-step map whose step holds enemies at these points; returns the running step.
  Quorvex::Step& playStep(const std::vector<glm::vec3>& enemyPositions);
  // A one-object template with that name.
  std::shared_ptr<engine::Template> emptyTemplate(const std::string& name) const;
  // Registers an explosion of the catalogue under `name`.
  void addExplosion(const std::string& name);

  // The trace lines of one event, parsed.
  std::vector<nlohmann::json> events(std::string_view name) const;
  std::vector<std::string> cues() const;

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::TweenManager tweens;
  Quorvex::Game* game = nullptr;
  Quorvex::DataManager* data = nullptr;
  HeldResources* resources = nullptr;
  Quorvex::Player* player = nullptr;
  std::vector<Quorvex::Enemy*> stepEnemies;
};

}  // namespace QuorvexTest
