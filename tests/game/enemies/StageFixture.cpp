/*
 * Builds a small playable game for the enemy tests: services, tweens, animation, the game object,
 * a map source and the player. A test calls buildSteps, places templates under the steps, hands
 * the map over and then starts playing. The order matters because the map component is added only
 * at the handover, when its steps and their contents already exist. Time moves only through
 * frame(), which run and runUntil repeat.
 */
#include "tests/game/enemies/StageFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "game/world/TemplateSpawner.h"
#include "tests/support/GameScene.h"

namespace QuorvexTest {

namespace {
constexpr float kStepSpacing = 20.0f;
}  // namespace

void StageFixture::SetUp() {
  engine::Trace::openMemory();
  // The trace keeps a pointer into the world, so TearDown clears it before the fixture's world is
  // destroyed.
  engine::Trace::setClock(&world.time());
  engine::PreferenceStore::setCurrent(&store);
  ASSERT_TRUE(BootServices(world));
  world.addSystem(engine::FramePhase::Tweens, tweens);
  world.addSystem(engine::FramePhase::Animation, animation);
  game = &AddGameWithMenus(world);
  world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
  resources = &world.createGameObject("ResourcesManager").addComponent<StageResources>();
  engine::GameObject& playerObject = world.createGameObject("Player");
  // The object stays inactive until soundCharacter is set, so the player does not become active
  // without its sounds.
  playerObject.setActive(false);
  auto& sounds = playerObject.addComponent<Quorvex::SoundCharacter>();
  player = &playerObject.addComponent<Quorvex::Player>();
  player->soundCharacter = &sounds;
  playerObject.setActive(true);
  world.createGameObject("Cam").addComponent<Quorvex::Cam>();
  frame();
}

void StageFixture::TearDown() {
  ShutDownServices(world);
  engine::Trace::setClock(nullptr);
  engine::Trace::close();
}

void StageFixture::run(float seconds) {
  // Half a frame of slack absorbs the rounding of the summed steps. For 0.1 s the limit is 0.09,
  // which gives five frames; a sum landing just under 0.1 would otherwise add a sixth.
  for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
}

float StageFixture::runUntil(const std::function<bool()>& done, float limit) {
  // The condition is tested before the first frame, so one that already holds returns 0. The last
  // frame may carry the result slightly past the limit.
  const double from = now();
  while (!done() && now() - from < limit) frame();
  return static_cast<float>(now() - from);
}

void StageFixture::buildSteps(int count, float jumpDuration) {
  mapRoot = &world.createGameObject("TestMap");
  engine::GameObject& container = world.createGameObject("Steps", &mapRoot->transform());
  for (int i = 0; i < count; ++i) {
    engine::GameObject& stepObject =
        world.createGameObject("Step" + std::to_string(i), &container.transform());
    stepObject.transform().setPosition({0.0f, 0.0f, kStepSpacing * static_cast<float>(i)});
    engine::GameObject& landing = world.createGameObject("Landing", &stepObject.transform());
    landing.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
    auto& step = stepObject.addComponent<Quorvex::Step>();
    step.startPos = &landing.transform();
    step.jumpDuration = jumpDuration;
    steps.push_back(&step);
  }
}

engine::GameObject& StageFixture::place(std::string_view path, engine::Transform* parent,
                                        const glm::vec3& position) {
  auto original = Quorvex::TemplateSpawner::Load(path);
  EXPECT_NE(original, nullptr) << path;
  engine::GameObject& copy = world.instantiate(*original, parent);
  copy.transform().setLocalPosition(position);
  return copy;
}

void StageFixture::handOverMap() {
  map = &mapRoot->addComponent<Quorvex::Map>();
  // The callback is there only if the game has already called LoadMap, which stores it instead of
  // loading anything.
  ASSERT_TRUE(resources->pending) << "the game asked for no map";
  resources->pending(map);
  frame();
  ASSERT_NE(player->Character(), nullptr) << "the skin of the stored character";
}

void StageFixture::startPlaying() { game->setState(Quorvex::Game::States::Playing); }

bool StageFixture::lost() const { return game->state() == Quorvex::Game::States::Lose; }

engine::Transform* StageFixture::character() const { return &player->Character()->transform(); }

std::vector<std::string> StageFixture::traced(std::string_view event, std::string_view fragment) {
  // The closing quote belongs to the mark, so an event whose name merely begins with the wanted
  // one does not match.
  std::string mark = "\"ev\":\"";
  mark.append(event).append("\"");
  std::vector<std::string> found;
  for (const std::string& line : engine::Trace::lines()) {
    if (line.find(mark) != std::string::npos && line.find(fragment) != std::string::npos)
      found.push_back(line);
  }
  return found;
}

}  // namespace QuorvexTest
