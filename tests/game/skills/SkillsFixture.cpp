/*
 * Builds the surroundings that skill objects need and offers helpers to place objects, advance
 * time and read the trace. SetUp boots the services and creates the game, data, resources and
 * player objects, then starts the trace, so tests begin with it running on the world's clock. Time
 * passes only through fixed frames of 1/50 s. What skills report is read back by parsing the trace
 * lines, with `cues` built on `events`.
 */
#include "tests/game/skills/SkillsFixture.h"

#include "engine/assets/ContentRoot.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/GameScene.h"

namespace QuorvexTest {

void SkillsFixture::SetUp() {
  // In place before the services boot, so preferences go to the store in memory from the start.
  engine::PreferenceStore::setCurrent(&store);
  ASSERT_TRUE(QuorvexTest::BootServices(world));
  world.addSystem(engine::FramePhase::Tweens, tweens);
  game = &AddGameWithMenus(world);
  data = &world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
  resources = &world.createGameObject("ResourcesManager").addComponent<HeldResources>();
  player = &world.createGameObject("Player").addComponent<Quorvex::Player>();
  // Opened once the singletons exist, so events from creating them are left out; those of the
  // first frame below are kept.
  engine::Trace::openMemory();
  engine::Trace::setClock(&world.time());
  frame();
}

void SkillsFixture::TearDown() {
  // The clock points into the world, a member of this fixture, so the trace has to let go of it
  // before the world is gone.
  engine::Trace::setClock(nullptr);
  engine::Trace::close();
  QuorvexTest::ShutDownServices(world);
}

void SkillsFixture::run(float seconds) {
  // The margin of half a frame keeps rounding in the summed time from adding a step: 0.1 s gives t
  // = 0 to 0.08, five steps, and stops near 0.1 because the limit is 0.09.
  for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
}

engine::GameObject& SkillsFixture::object(const std::string& name, const glm::vec3& position, bool active) {
  engine::GameObject& made = world.createGameObject(name);
  made.transform().setPosition(position);
  made.setActive(active);
  return made;
}

// Adds a new body at every call, so call it once for an object.
engine::Rigidbody& SkillsFixture::body(engine::GameObject& object, bool kinematic) {
  auto& rigidbody = object.addComponent<engine::Rigidbody>();
  rigidbody.setUseGravity(false);
  rigidbody.setIsKinematic(kinematic);
  return rigidbody;
}

Quorvex::Enemy& SkillsFixture::enemy(const std::string& name, const glm::vec3& position,
                                     engine::Transform* parent) {
  engine::GameObject& foe = world.createGameObject(name, parent);
  foe.transform().setPosition(position);
  foe.setLayer(engine::Layers::nameToLayer("Enemy"));
  // Collider and body are added first, so both are present when the enemy component arrives.
  foe.addComponent<engine::SphereCollider>();
  body(foe);
  return foe.addComponent<Quorvex::Enemy>();
}

// Builds the tree TestMap, Steps, Step0 with the landing point and the enemies inside the step.
// The map component is added last, when its children are complete. The game must already have
// asked for a map, since the callback kept in `pending` is called here.
Quorvex::Step& SkillsFixture::playStep(const std::vector<glm::vec3>& enemyPositions) {
  engine::GameObject& root = world.createGameObject("TestMap");
  engine::GameObject& container = world.createGameObject("Steps", &root.transform());
  engine::GameObject& stepObject = world.createGameObject("Step0", &container.transform());
  engine::GameObject& landing = world.createGameObject("Landing", &stepObject.transform());
  landing.transform().setLocalPosition({0.0f, 0.5f, -30.0f});
  auto& step = stepObject.addComponent<Quorvex::Step>();
  step.startPos = &landing.transform();
  for (std::size_t i = 0; i < enemyPositions.size(); ++i)
    stepEnemies.push_back(&enemy("Enemy" + std::to_string(i), enemyPositions[i], &stepObject.transform()));
  auto& map = root.addComponent<Quorvex::Map>();
  resources->pending(&map);
  frame();
  game->setState(Quorvex::Game::States::Playing);
  // A frame runs after the map is handed over and another after the switch to Playing, so the step
  // is under way on return.
  frame();
  return step;
}

std::shared_ptr<engine::Template> SkillsFixture::emptyTemplate(const std::string& name) const {
  auto made = std::make_shared<engine::Template>(name);
  made->create(name);
  return made;
}

void SkillsFixture::addExplosion(const std::string& name) {
  resources->explosions.push_back({name, emptyTemplate(name)});
}

// Parses the whole trace at each call and keeps its order. A line without "ev" counts as having an
// empty name; one that is not valid JSON throws.
std::vector<nlohmann::json> SkillsFixture::events(std::string_view name) const {
  std::vector<nlohmann::json> found;
  for (const std::string& line : engine::Trace::lines()) {
    nlohmann::json parsed = nlohmann::json::parse(line);
    if (parsed.value("ev", "") == name) found.push_back(std::move(parsed));
  }
  return found;
}

std::vector<std::string> SkillsFixture::cues() const {
  std::vector<std::string> found;
  for (const nlohmann::json& line : events("skill_cue")) found.push_back(line.at("cue").get<std::string>());
  return found;
}

}  // namespace QuorvexTest
