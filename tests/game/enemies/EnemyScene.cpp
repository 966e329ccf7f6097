/*
 * Builds and takes down the scene the enemy tests share, and offers helpers to pass time and read
 * the trace. Services start before the game objects that may use them, and the trace opens once
 * the objects exist, just before the first frame.
 */
#include "tests/game/enemies/EnemyScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/GameScene.h"

namespace QuorvexTest {

void EnemyScene::SetUp() {
  engine::PreferenceStore::setCurrent(&store);
  ASSERT_TRUE(BootServices(world));
  world.addSystem(engine::FramePhase::Tweens, tweens);
  world.addSystem(engine::FramePhase::Animation, animation);
  game = &AddGameWithMenus(world);
  data = &world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
  resources = &world.createGameObject("ResourcesManager").addComponent<Quorvex::ResourcesManager>();
  resources->prefabs.push_back({"Skeleton", emptyTemplate("Skeleton")});
  resources->fxPrefab.push_back({"Charm", emptyTemplate("Charm")});
  engine::GameObject& playerObject = world.createGameObject("Player");
  // Kept inactive until the character and the player component are both in place, so that
  // activation finds the whole hierarchy.
  playerObject.setActive(false);
  world.createGameObject("Ninja", &playerObject.transform()).addComponent<Quorvex::Character>();
  player = &playerObject.addComponent<Quorvex::Player>();
  playerObject.setActive(true);
  engine::Trace::openMemory();
  engine::Trace::setClock(&world.time());
  frame();
  game->setState(Quorvex::Game::States::Playing);
}

void EnemyScene::TearDown() {
  // The clock belongs to this fixture's world, so the trace must let go of it before the world is
  // destroyed.
  engine::Trace::setClock(nullptr);
  engine::Trace::close();
  ShutDownServices(world);
}

void EnemyScene::run(float seconds) {
  // Half a frame of slack absorbs rounding in the summed time: 0.06 s gives exactly three frames.
  for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
}

std::shared_ptr<engine::Template> EnemyScene::emptyTemplate(const std::string& name) {
  auto made = std::make_shared<engine::Template>(name);
  made->create(name);
  return made;
}

std::vector<std::string> EnemyScene::events(std::string_view name) {
  // The closing quote stops a name from matching a longer one that begins with it.
  std::string mark = "\"ev\":\"";
  mark.append(name).append("\"");
  std::vector<std::string> found;
  for (const std::string& line : engine::Trace::lines()) {
    if (line.find(mark) != std::string::npos) found.push_back(line);
  }
  return found;
}

}  // namespace QuorvexTest
