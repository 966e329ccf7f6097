#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace engine {
class Button;
class SimulatedAdNetwork;
}  // namespace engine
namespace Quorvex {
class DataManager;
class Game;
class Map;
namespace Plumory {
class AdsManager;
}
}  // namespace Quorvex

namespace QuorvexTest {

// The game scene booted from the real content in a world of its own, with tweens, physics,
// navigation, animation, asset loads, input, the UI's hit testing and the gestures (the view
// drag), as the application runs it headless, on a fresh in-memory preference store.
class SceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;

  // Boots the scene with `level` stored as the player's level and runs until its map is loaded.
  void boot(int level);
  void TearDown() override;

  void frame() { world.step(kFrame); }
  void run(float seconds);
  // Runs frames until the game holds a map other than `previous`; false after 5 s without one. A
  // map is told from another by its handle: a new map may be built where the old one was.
  bool waitForMap(const engine::Ref<Quorvex::Map>& previous = {});
  // Taps `button` as the player would; fails the test when it cannot be tapped.
  void click(engine::Button* button);
  // Presses and releases the finger on the UI object of that name, through the UI's hit testing,
  // one frame each; false when no such object is on screen.
  bool tap(std::string_view name);
  // Presses and releases a key, one frame each.
  void press(std::string_view key);

  Quorvex::DataManager& data() const;
  Quorvex::Plumory::AdsManager& ads() const;
  engine::SimulatedAdNetwork& network() const;
  // Makes every advertisement load fill and runs until a rewarded one is ready.
  void readyRewarded();
  // Makes no advertisement load fill (set at boot, before the first load completes).
  void emptyAdNetwork();
  // Runs until the requested advertisement shows, then plays it to its end (or closes it at once
  // when `toEnd` is false) and runs until it has closed.
  void watchAd(bool toEnd = true);
  // From the home screen: plays the level and comes back home, waiting for the map to reload.
  void visitHomeAgain();

  const std::filesystem::path content = std::filesystem::path(QUORVEX_SOURCE_DIR) / "content";
  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::NavMesh navigation{world};
  engine::AssetLoader assets{world, {.threads = 1, .completeAfterFrames = 1}};
  engine::TweenManager tweens;
  engine::AnimationSystem animation;
  engine::Input input;
  engine::UiSystem uiSystem;
  std::optional<engine::GestureService> gestures;  // made at boot, after the UI
  Quorvex::Game* game = nullptr;
};

}  // namespace QuorvexTest
