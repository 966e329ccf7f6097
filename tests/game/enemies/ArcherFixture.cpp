#include "tests/game/enemies/ArcherFixture.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "game/world/TemplateSpawner.h"
#include "tests/support/GameScene.h"

namespace QuorvexTest {

void ArcherFixture::SetUp() {
  engine::Trace::openMemory();
  engine::Trace::setClock(&world.time());
  engine::PreferenceStore::setCurrent(&store);
  ASSERT_TRUE(BootServices(world));
  world.addSystem(engine::FramePhase::Tweens, tweens);
  world.addSystem(engine::FramePhase::Animation, animation);
  game = &AddGameWithMenus(world);
  world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
  resources = &world.createGameObject("ResourcesManager").addComponent<RangedStageResources>();
  engine::GameObject& playerObject = world.createGameObject("Player");
  playerObject.setActive(false);
  auto& sounds = playerObject.addComponent<Quorvex::SoundCharacter>();
  player = &playerObject.addComponent<Quorvex::Player>();
  player->soundCharacter = &sounds;
  playerObject.setActive(true);
  world.createGameObject("Cam").addComponent<Quorvex::Cam>();
  mapRoot = &world.createGameObject("TestMap");
  engine::GameObject& container = world.createGameObject("Steps", &mapRoot->transform());
  engine::GameObject& stepObject = world.createGameObject("Step0", &container.transform());
  engine::GameObject& landing = world.createGameObject("Landing", &stepObject.transform());
  landing.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
  step = &stepObject.addComponent<Quorvex::Step>();
  step->startPos = &landing.transform();
  frame();
}

void ArcherFixture::TearDown() {
  ShutDownServices(world);
  engine::Trace::setClock(nullptr);
  engine::Trace::close();
}

void ArcherFixture::run(float seconds) {
  for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
}

float ArcherFixture::runUntil(const std::function<bool()>& done, float limit) {
  const double from = now();
  while (!done() && now() - from < limit) frame();
  return static_cast<float>(now() - from);
}

engine::GameObject& ArcherFixture::place(std::string_view path, const glm::vec3& position) {
  auto original = Quorvex::TemplateSpawner::Load(path);
  EXPECT_NE(original, nullptr) << path;
  engine::GameObject& copy = world.instantiate(*original, &step->transform());
  copy.transform().setLocalPosition(position);
  return copy;
}

void ArcherFixture::play() {
  Quorvex::Map& map = mapRoot->addComponent<Quorvex::Map>();
  ASSERT_TRUE(resources->pending) << "the game asked for no map";
  resources->pending(&map);
  frame();
  game->setState(Quorvex::Game::States::Playing);
}

bool ArcherFixture::lost() const {
  return game->state() == Quorvex::Game::States::Lose;
}

std::size_t ArcherFixture::traceCount(std::string_view event) {
  const std::string mark = "\"ev\":\"" + std::string(event) + "\"";
  std::size_t count = 0;
  for (const std::string& line : engine::Trace::lines())
    count += line.find(mark) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace QuorvexTest
