/*
 * Builds the game scene in the fixture's world, plays it in fixed steps and takes it down again.
 * boot comes first: it registers the systems, loads the scene and sets the game pointer that
 * waitForMap and visitHomeAgain read. The helpers that wait step frames up to a limit, so an event
 * that never comes ends in a failed check or a false result, not a hang.
 */
#include "tests/support/SceneFixture.h"

#include <optional>
#include <string>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/ui/Button.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/services/AdsManager.h"
#include "game/services/QXManager.h"
#include "game/world/Map.h"

namespace QuorvexTest {

void SceneFixture::boot(int level) {
  // Stored before the scene loads, so that objects reading the level as they start find it there.
  store.setInt(std::string(Quorvex::DataManager::LEVEL) + "1", level);
  engine::PreferenceStore::setCurrent(&store);
  Quorvex::RegisterGameComponents();
  engine::ContentRoot::set(content);
  world.addSystem(engine::FramePhase::Input, input);
  world.addSystem(engine::FramePhase::Input, uiSystem);
  gestures.emplace(world, input);
  world.addSystem(engine::FramePhase::Tweens, tweens);
  world.addSystem(engine::FramePhase::Animation, animation);
  Quorvex::PhysicsLayers layers;
  ASSERT_TRUE(layers.Load(content / Quorvex::PhysicsLayers::kFile).empty());
  layers.Apply(physics);
  ASSERT_TRUE(Quorvex::QXBootstrapper::ExecuteQXManager(world, content.string()).empty());
  engine::TemplateLoader::Result scene = engine::TemplateLoader().loadFile(content / "Scenes/Game.json");
  for (const engine::ContentError& fault : scene.errors) ADD_FAILURE() << fault.toString();
  ASSERT_TRUE(scene.ok());
  world.instantiate(*scene.value);
  frame();
  game = Quorvex::QXBehaviour::game();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(waitForMap());
}

// The world quits while its systems and the preference store are still in place. The current store
// is a static pointer to a member of this fixture, so it is unset before the fixture goes.
void SceneFixture::TearDown() {
  world.quit();
  gestures.reset();
  world.removeSystem(animation);
  world.removeSystem(tweens);
  world.removeSystem(uiSystem);
  world.removeSystem(input);
  Quorvex::QXBehaviour::ClearRegistry();
  engine::PreferenceStore::setCurrent(nullptr);
}

void SceneFixture::run(float seconds) {
  // The half frame absorbs rounding in the sum: for 1 second the limit is 0.99, so the step at
  // about 0.98 still runs and the one at 1.0 does not, giving 50 frames.
  for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
}

bool SceneFixture::waitForMap(const engine::Ref<Quorvex::Map>& previous) {
  for (int frames = 0; frames < 250; ++frames) {
    const Quorvex::Map* map = game->map();
    if (map != nullptr && map->handle() != previous.handle()) return true;
    frame();
  }
  return false;
}

void SceneFixture::click(engine::Button* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->click()) << "cannot tap " << button->name();
}

bool SceneFixture::tap(std::string_view name) {
  // The point is taken once, so press and release land on the same spot even if the object moves
  // in between.
  const std::optional<glm::vec2> at = uiSystem.screenCentreOf(world, name);
  if (!at) return false;
  input.pointerDown(*at);
  frame();
  input.pointerUp(*at);
  frame();
  return true;
}

void SceneFixture::press(std::string_view key) {
  input.keyDown(key);
  frame();
  input.keyUp(key);
  frame();
}

Quorvex::DataManager& SceneFixture::data() const {
  return *Quorvex::QXBehaviour::dataManager();
}

Quorvex::Plumory::AdsManager& SceneFixture::ads() const {
  return *Quorvex::Plumory::QXManager::instance->adsManager();
}

engine::SimulatedAdNetwork& SceneFixture::network() const {
  return *ads().network();
}

void SceneFixture::readyRewarded() {
  network().setFill(engine::AdFill::Always);
  // At most 500 frames, 10 seconds of stepped time; the check after the loop tells ready from
  // timed out.
  for (int frames = 0; frames < 500 && !ads().IsRewardBasedVideo(); ++frames) frame();
  ASSERT_TRUE(ads().IsRewardBasedVideo());
}

void SceneFixture::emptyAdNetwork() {
  network().setFill(engine::AdFill::Never);
}

void SceneFixture::watchAd(bool toEnd) {
  for (int frames = 0; frames < 50 && !network().isShowing(); ++frames) frame();
  ASSERT_TRUE(network().isShowing());
  if (toEnd) {
    network().watchToEnd();
  } else {
    network().closeNow();
  }
  for (int frames = 0; frames < 50 && network().isShowing(); ++frames) frame();
  ASSERT_FALSE(network().isShowing());
  frame();
}

void SceneFixture::visitHomeAgain() {
  // Taken before the state changes, so that waitForMap cannot accept the map that was already
  // there.
  const engine::Ref<Quorvex::Map> previous = game->map();
  game->setState(Quorvex::Game::States::Playing);
  frame();
  game->setState(Quorvex::Game::States::Home);
  ASSERT_TRUE(waitForMap(previous));
  frame();
}

}  // namespace QuorvexTest
