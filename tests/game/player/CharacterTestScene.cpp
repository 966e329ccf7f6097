/*
 * Builds the world that the character tests run in and provides their helpers. The suite writes
 * small projectile templates and an animated ninja into a temporary folder. SetUp then starts the
 * game from the real content, switches to that folder, and brings up a map with a running step, a
 * view and a character facing +x. Tests add skills and enemies through the helpers, advance time
 * with run(), and look for results in the scene tree or the trace. TearDown closes the world
 * before it resets the process-wide settings that SetUp changed.
 */
#include "tests/game/player/CharacterTestScene.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <system_error>

#include "engine/animation/Animator.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Cam.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/GameScene.h"

namespace QuorvexTest {

namespace {

// The project's real content. It is needed only while the layers and the game's managers are set
// up; afterwards the root points to the temporary folder.
const std::filesystem::path kContent = std::filesystem::path(QUORVEX_SOURCE_DIR) / "content";

// Projectile templates: a ball (body, sphere collider, a looping spark child), a capsule, a plain
// marker and a pushed body, and the explosion.
constexpr const char* kTemplates[][2] = {
    {"CharTestBall",
     R"({ "root": { "components": [
           { "type": "Rigidbody", "fields": { "useGravity": false } },
           { "type": "SphereCollider", "fields": { "radius": 0.1 } } ],
         "children": [ { "name": "Sparks", "components": [
           { "type": "ParticleSystem", "fields": { "looping": true } } ] } ] } })"},
    {"CharTestCapsule",
     R"({ "root": { "components": [
           { "type": "Rigidbody", "fields": { "useGravity": false } },
           { "type": "CapsuleCollider", "fields": { "radius": 0.1, "height": 2 } } ] } })"},
    {"CharTestPushed",
     R"({ "root": { "components": [
           { "type": "Rigidbody", "fields": { "useGravity": false, "mass": 1000 } },
           { "type": "SphereCollider", "fields": { "radius": 0.2, "isTrigger": true } } ] } })"},
    {"CharTestMarker", R"({ "root": {} })"},
    {"CharTestBlast", R"({ "root": {} })"},
};

// A ninja whose animator plays CharTestNinja: "FireBall" speeds up by its skill's factor, shoots
// at 0.2 s and calls the unlock hook at 0.5 s (level 0) and 0.8 s (level 2); "Fail" waves.
constexpr const char* kNinja[][2] = {
    {"Templates/CharTestNinja.json",
     R"({ "root": { "rotation": [0, 90, 0], "components": [
           { "type": "Animator", "fields": { "controller": "CharTestNinja" } },
           { "type": "Character", "fields": { "shootingPos": "ShootingPos" } } ],
         "children": [ { "name": "ShootingPos", "position": [0, 1.5, 0.5] } ] } })"},
    {"Animations/Controllers/CharTestNinja.json",
     R"({ "entry": "Idle",
          "parameters": [ { "name": "Idle", "kind": "trigger" }, { "name": "FireBall", "kind": "trigger" },
                          { "name": "Fail", "kind": "trigger" } ],
          "states": [ { "name": "Idle", "clip": "CharTestIdle" }, { "name": "FireBall", "clip": "CharTestFireBall" },
                      { "name": "Fail", "clip": "CharTestIdle" } ],
          "transitions": [ { "from": "Any", "to": "FireBall", "conditions": [ { "parameter": "FireBall" } ] },
                           { "from": "Any", "to": "Fail", "conditions": [ { "parameter": "Fail" } ] },
                           { "from": "Any", "to": "Idle", "conditions": [ { "parameter": "Idle" } ] } ] })"},
    {"Animations/Clips/CharTestIdle.json", R"({ "duration": 1.0, "loop": true })"},
    {"Animations/Clips/CharTestFireBall.json",
     R"({ "duration": 1.0, "events": [
           { "time": 0.0, "operation": "SpeedUp", "string": "FireBall" },
           { "time": 0.2, "operation": "ShootFireBall" },
           { "time": 0.5, "operation": "ResetActionSkill", "int": 0 },
           { "time": 0.8, "operation": "ResetActionSkill", "int": 2 } ] })"},
};

// Makes a template that yields a bare object with the given name, which is enough for named() to
// find what a skill creates from it.
std::shared_ptr<const engine::Template> Named(const std::string& name) {
  auto original = std::make_shared<engine::Template>(name);
  original->create(name);
  return original;
}

}  // namespace

// The character's forward and right in world axes. A quarter turn takes forward from +z to +x and
// right from +x to -z; SetUp asserts both, because the expected offsets are written in terms of
// them.
const glm::vec3 CharacterScene::F{1.0f, 0.0f, 0.0f};
const glm::vec3 CharacterScene::R{0.0f, 0.0f, -1.0f};
const glm::vec3 CharacterScene::UP{0.0f, 1.0f, 0.0f};
std::filesystem::path CharacterScene::folder;

void CharacterScene::SetUpTestSuite() {
  // The process id keeps test processes running at the same time from writing to, or deleting, one
  // another's files.
  folder = std::filesystem::temp_directory_path() / ("quorvex-character-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "Templates/Skills");
  // The first entry becomes the file's name, which is also how skill data refers to the prefab.
  for (const auto& [name, text] : kTemplates)
    std::ofstream(folder / "Templates/Skills" / (std::string(name) + ".json")) << text;
  // An ofstream does not create folders, so these must exist before the files are written. The
  // ninja's own template goes into Templates, which was made above together with Skills.
  std::filesystem::create_directories(folder / "Animations/Controllers");
  std::filesystem::create_directories(folder / "Animations/Clips");
  for (const auto& [path, text] : kNinja) std::ofstream(folder / path) << text;
}

void CharacterScene::TearDownTestSuite() {
  std::error_code ignored;
  // The overload with an error code does not throw, so a folder that cannot be removed does not
  // fail the suite.
  std::filesystem::remove_all(folder, ignored);
}

// The order matters: component types and layers come before the objects that use them, the real
// content root before the managers, the map before the Playing state, and the character last, once
// a step is running.
void CharacterScene::SetUp() {
  engine::PreferenceStore::setCurrent(&store);
  Quorvex::RegisterGameComponents();
  Quorvex::PhysicsLayers layers;
  ASSERT_TRUE(layers.Load((kContent / Quorvex::PhysicsLayers::kFile).string()).empty());
  // The root is shared by the whole process, so the former one is kept for TearDown to restore.
  savedRoot = engine::ContentRoot::path();
  engine::ContentRoot::set(kContent);
  ASSERT_TRUE(Quorvex::QXBootstrapper::ExecuteQXManager(world, kContent).empty());
  // Keeps the trace in memory, where traced() searches it.
  engine::Trace::openMemory();
  world.addSystem(engine::FramePhase::Tweens, tweens);
  world.addSystem(engine::FramePhase::Animation, animation);

  game = &AddGameWithMenus(world);
  data = &world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
  // The test's own content: no skin catalogue (the player makes no character of its own) and no
  // skill data until a test gives some.
  engine::ContentRoot::set(folder);
  resources = &world.createGameObject("ResourcesManager").addComponent<HeldMapResources>();
  registry = &world.createGameObject("UpgradesManager").addComponent<Quorvex::UpgradesManager>();
  // Bare templates under the names that the skills look up; no real prefab is loaded for them.
  resources->prefabs = {{"FireWave", Named("FireWave")}};
  resources->skills = {{"InvokeBugQueen", Named("InvokeBugQueen")}};
  resources->fxPrefab = {{"fxFear", Named("fxFear")}};
  player = &world.createGameObject("Player").addComponent<Quorvex::Player>();

  engine::GameObject& rig = world.createGameObject("Cam");
  engine::GameObject& view = world.createGameObject("View", &rig.transform());
  // Looks along +x from 1.5 m up. The black hole's expected points are worked out from this
  // position and direction.
  view.transform().setPositionAndRotation({0.0f, 1.5f, 0.0f},
                                          engine::Transform::fromEuler({0.0f, 90.0f, 0.0f}));
  engine::Camera& camera = view.addComponent<engine::Camera>();
  Quorvex::Cam& cam = rig.addComponent<Quorvex::Cam>();
  cam.qxCamera = &camera;

  engine::GameObject& root = world.createGameObject("TestMap");
  engine::GameObject& steps = world.createGameObject("Steps", &root.transform());
  engine::GameObject& stepObject = world.createGameObject("Step0", &steps.transform());
  stepObject.transform().setPosition({20.0f, 0.0f, 0.0f});
  engine::GameObject& landing = world.createGameObject("Landing", &stepObject.transform());
  stepObject.addComponent<Quorvex::Step>().startPos = &landing.transform();
  // A second child keeps the step from counting as cleared while a test has no enemy on it.
  world.createGameObject("Scenery", &stepObject.transform());
  step = &stepObject.transform();
  map = &root.addComponent<Quorvex::Map>();
  frame();
  // The map is handed over only after a frame has run, and further frames follow around the change
  // to Playing. runningStep() is asserted after that, since the enemy skills act on the running
  // step.
  resources->pending(map);
  frame();
  game->setState(Quorvex::Game::States::Playing);
  frame();
  ASSERT_NE(map->runningStep(), nullptr);
  ASSERT_EQ(cam.qxCamera.get(), &camera);  // no skin took the view over

  engine::GameObject& body = world.createGameObject("Character");
  body.transform().setRotation(engine::Transform::fromEuler({0.0f, 90.0f, 0.0f}));
  engine::GameObject& shooting = world.createGameObject("ShootingPos", &body.transform());
  // In the turned body's frame this is 1.5 m up and 0.5 m ahead, so its world position is (0.5,
  // 1.5, 0).
  shooting.transform().setLocalPosition({0.0f, 1.5f, 0.5f});
  body.addComponent<engine::Animator>();
  character = &body.addComponent<Quorvex::Character>();
  character->shootingPos = &shooting.transform();
  ASSERT_NEAR(glm::distance(body.transform().forward(), F), 0.0f, 1e-5f);
  ASSERT_NEAR(glm::distance(body.transform().right(), R), 0.0f, 1e-5f);
}

void CharacterScene::TearDown() {
  // The world quits first, while the tween and animation systems, the registry and the trace are
  // still in place for whatever runs on the way out.
  world.quit();
  world.removeSystem(tweens);
  world.removeSystem(animation);
  Quorvex::QXBehaviour::ClearRegistry();
  engine::Trace::close();
  engine::Resources::instance().unloadUnused();
  engine::ContentRoot::set(savedRoot);
  // The store belongs to the fixture, so leaving it current would leave a dangling pointer behind.
  engine::PreferenceStore::setCurrent(nullptr);
}

void CharacterScene::run(float seconds) {
  // Stopping half a frame early absorbs the rounding of the summed floats. With frames of 20 ms,
  // run(0.1f) makes exactly five, where a plain t < seconds could slip in a sixth. Zero or less
  // runs none.
  for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
}

// Data and level live in different places, the registry and the data manager. The data is
// appended, so giving one skill twice leaves two entries unless the test clears the list first.
void CharacterScene::giveSkill(const std::string& skillName, Quorvex::SkillDatas datas, int level) {
  registry->skillsDatas.push_back({skillName, std::move(datas)});
  setLevel(skillName, level);
}

// Fills the three level slots with the same values, so a test can choose any level from 0 to 2
// without changing the launch. Life duration, explosion and animation speed keep their defaults
// for the caller to set.
Quorvex::SkillDatas Launching(const std::string& fxPrefab, float speed, float size) {
  Quorvex::SkillDatas datas;
  datas.fxPrefab = {fxPrefab, fxPrefab, fxPrefab};
  datas.shootingSpeed = {speed, speed, speed};
  datas.colliderSize = {size, size, size};
  return datas;
}

void CharacterScene::setLevel(const std::string& skillName, int level) {
  data->SetSkillLevel(skillName, level);
}

// The enemy is a child of the running step, where the step-wide skills look for it, but its
// position is given in world coordinates.
Quorvex::Enemy& CharacterScene::addEnemy(const glm::vec3& position, float speed) {
  engine::GameObject& foe = world.createGameObject("Foe", step);
  foe.transform().setPosition(position);
  foe.addComponent<engine::NavMeshAgent>().setSpeed(speed);
  foe.addComponent<engine::Animator>();
  foe.addComponent<Quorvex::AgentController>();
  Quorvex::Enemy& enemy = foe.addComponent<Quorvex::Enemy>();
  // One effect per skill level, with the index equal to the level. They start off, so a test can
  // see which one a skill turns on.
  for (int level = 0; level < 3; ++level) {
    engine::GameObject& fx = world.createGameObject("Paralysis" + std::to_string(level), &foe.transform());
    fx.setActive(false);
    enemy.fxParalysis.emplace_back(&fx);
  }
  return enemy;
}

// Lists the direct children of the trash in order, including any destroyed but not yet removed.
// Objects attached to the map or the character do not appear here; named() finds those.
std::vector<engine::GameObject*> CharacterScene::spawned() const {
  std::vector<engine::GameObject*> out;
  for (engine::Transform* child : game->trash->children()) out.push_back(&child->gameObject());
  return out;
}

std::vector<engine::GameObject*> CharacterScene::named(const std::string& name) const {
  std::vector<engine::GameObject*> roots;
  world.roots(roots);
  std::vector<engine::GameObject*> out;
  std::vector<engine::Transform*> open;
  for (engine::GameObject* r : roots) open.push_back(&r->transform());
  // Walks the tree with a stack, so the last child is visited first and siblings come out in
  // reverse. Callers that need launch order use spawned().
  while (!open.empty()) {
    engine::Transform* t = open.back();
    open.pop_back();
    // A destroyed object can still hang in the tree until the world removes it, so it is left out
    // of the count.
    if (t->gameObject().name() == name && !t->gameObject().isDestroyed()) out.push_back(&t->gameObject());
    for (engine::Transform* c : t->children()) open.push_back(c);
  }
  return out;
}

Quorvex::Character& CharacterScene::spawnNinja() {
  const std::shared_ptr<const engine::Template> original =
      engine::Resources::instance().loadTemplate("Templates/CharTestNinja.json");
  // An ASSERT cannot be used in a function that returns a value, so a missing template is only
  // recorded here.
  EXPECT_NE(original, nullptr);
  engine::GameObject& ninja = world.instantiate(*original);
  // The ninja replaces the character made by SetUp. References to the old one must not be used
  // after this call; the member is pointed at the ninja so that shootingPoint() follows it.
  world.destroy(character->gameObject());
  character = ninja.getComponent<Quorvex::Character>();
  return *character;
}

glm::vec3 CharacterScene::shootingPoint() const {
  return character->shootingPos->position();
}

// Looks for the text within single lines, so a match cannot span two. The whole trace since SetUp
// is searched, which means an event from earlier in the same test counts too.
bool CharacterScene::traced(const std::string& text) const {
  for (const std::string& line : engine::Trace::lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace QuorvexTest
