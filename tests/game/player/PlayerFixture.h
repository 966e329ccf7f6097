#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/world/ResourcesManager.h"

namespace engine {
class Camera;
class CameraShake;
class Transform;
}  // namespace engine
namespace Quorvex {
class ActionHands;
class Cam;
class Character;
class DataManager;
class Game;
class Player;
class SoundCharacter;
}  // namespace Quorvex

namespace player_test {

// Keeps map loads pending: the test completes them with `completeLoad`.
class HeldResources : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(HeldResources)

 public:
  MapLoaded pending;
  void LoadMap(MapLoaded onMapLoaded) override { pending = std::move(onMapLoaded); }
};

// The player with its real character and services in a world of its own, on a content folder
// that is the game's content except for two small characters (labels "ninja" and "skin4") whose
// animator controller has one state per trigger the player and the character fire, and 22 power
// templates under "TestPowers/". The sign templates, sprites, sounds and services are the game's.
class PlayerFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;

  void SetUp() override;
  void TearDown() override;

  // Sets the persisted level, then creates the game, the player and the camera rig and completes
  // the first map load (which creates the character).
  void boot(int level = 6);
  void frame() { world.step(kFrame); }
  void run(float seconds);

  // The sign buttons under the in-game menu's ActionsPanel, in order.
  std::vector<Quorvex::ActionHands*> signs() const;
  Quorvex::ActionHands* sign(char letter) const;
  // Taps the button of `letter` (fails the test when there is none).
  void tap(char letter);
  // The character's animator state, "" without one.
  std::string animatorState() const;
  // The names of the children of the character that start with "Power".
  std::vector<std::string> powerCopies() const;
  void setSkillLevel(std::string_view skill, int level);

  // Trace lines of event `ev` (the whole JSON line each).
  static std::vector<std::string> traced(std::string_view ev);

  static const std::filesystem::path& contentRoot();

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::Input input;
  engine::GestureService* gestures = nullptr;
  engine::TweenManager tweens;
  engine::AnimationSystem animation;
  Quorvex::Game* game = nullptr;
  Quorvex::DataManager* data = nullptr;
  HeldResources* resources = nullptr;
  Quorvex::Player* player = nullptr;
  Quorvex::SoundCharacter* sounds = nullptr;
  Quorvex::Cam* cam = nullptr;
  engine::Camera* sceneCamera = nullptr;
  engine::CameraShake* shake = nullptr;
  engine::Transform* actionsPanel = nullptr;

 private:
  std::unique_ptr<engine::GestureService> gestureService_;
};

}  // namespace player_test
