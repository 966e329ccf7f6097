/*
 * Boots a game around one Player, using a temporary content folder that links to the real content
 * but swaps in plain test characters, animations and powers. SetUp prepares the process-wide
 * services and the world's systems; a test then calls boot() once to create the game, player and
 * camera and to answer the map request. After that it taps sign buttons, runs frames and reads the
 * animator state, the power copies or the trace. The content folder is shared by the tests of the
 * process, while the world and store belong to one test.
 */
#include "PlayerFixture.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/ui/Button.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/Cam.h"
#include "game/player/ActionHands.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SkillNames.h"
#include "game/player/SoundCharacter.h"
#include "game/ui/MenuGame.h"
#include "tests/support/GameScene.h"

namespace player_test {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Used both to write the power files and to list them on the player, so each listed path has a
// file: Power1 to Power22.
constexpr int kPowerCount = 22;

// Creates the parent folders first, because an ofstream cannot, and replaces a file that already
// exists.
void writeJson(const fs::path& file, const json& value) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << value.dump(2) << "\n";
}

json characterTemplate(const std::string& name, const std::string& label) {
  // In these initializer lists a list made up of string-keyed pairs becomes an object and other
  // lists become arrays. The extra braces around a component therefore matter: they make a
  // one-element array of objects. The name must also match the camHands field below.
  const json handsCamera = {
      {"name", "HandsCamera"},
      {"components", {{{"type", "Camera"}, {"fields", {{"fieldOfView", 50}, {"depth", 1}}}}}}};
  const json eyes = {{"name", "Eyes"},
                     {"position", {0, 1.6, 0}},
                     {"components", {{{"type", "Camera"}, {"fields", {{"fieldOfView", 60}}}}}}};
  return {{"name", name},
          {"root",
           {{"name", name},
            {"components",
             {{{"type", "Character"}, {"fields", {{"label", label}, {"camHands", "HandsCamera"}}}},
              {{"type", "Animator"}, {"fields", {{"controller", "TestNinja"}}}}}},
            {"children", {handsCamera, eyes}}}}};
}

// One state per trigger, each reachable from any state.
json controller() {
  // Four fixed triggers, seven from ActionA to ActionG, and one per skill name. A trigger missing
  // here would have no state for animatorState() to report.
  std::vector<std::string> triggers{"Idle", "Fail", "Lose", "Ultimate"};
  for (char letter = 'A'; letter <= 'G'; ++letter) triggers.push_back(std::string("Action") + letter);
  for (std::string_view skill : Quorvex::SkillNames::ALL) triggers.emplace_back(skill);
  json parameters = json::array();
  json states = json::array();
  json transitions = json::array();
  for (const std::string& t : triggers) {
    parameters.push_back({{"name", t}, {"kind", "trigger"}});
    states.push_back({{"name", t}, {"clip", "TestHold"}});
    // With canReenter, firing a trigger again while its state is playing may start that state
    // afresh.
    transitions.push_back(
        {{"from", "Any"}, {"to", t}, {"conditions", {{{"parameter", t}}}}, {"canReenter", true}});
  }
  // Start has no trigger and no transition leading to it, so the animator reports Start until the
  // first trigger fires and does not come back to it.
  states.push_back({{"name", "Start"}, {"clip", "TestHold"}});
  return {{"entry", "Start"}, {"parameters", parameters}, {"states", states}, {"transitions", transitions}};
}

// The game's content with the test's own characters, animations and power templates.
class TestContent {
 public:
  TestContent() : root_(fs::temp_directory_path() / ("quorvex-player-content-" + std::to_string(getpid()))) {
    // Clears what an earlier process with the same id may have left, since create_symlink throws
    // when the link already exists.
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path real = fs::path(QUORVEX_SOURCE_DIR) / "content";
    for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
      const std::string name = entry.path().filename().string();
      // These two become real folders below. If they were linked, writeJson would follow the link
      // and write the test files into the source tree.
      if (name == "Characters" || name == "Animations") continue;
      fs::create_symlink(entry.path(), root_ / name);
    }
    writeJson(root_ / "Characters/Character0.json", characterTemplate("Character0", "ninja"));
    writeJson(root_ / "Characters/Character1.json", characterTemplate("Character1", "skin4"));
    writeJson(root_ / "Animations/Controllers/TestNinja.json", controller());
    writeJson(root_ / "Animations/Clips/TestHold.json", {{"duration", 1.0}, {"loop", true}});
    for (int id = 1; id <= kPowerCount; ++id) {
      const std::string name = "Power" + std::to_string(id);
      writeJson(root_ / "TestPowers" / (name + ".json"), {{"name", name}, {"root", {{"name", name}}}});
    }
  }
  ~TestContent() {
    // Removal deletes the links themselves, not the content they point to. The error code keeps a
    // failure from throwing out of the destructor, which would end the process.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

}  // namespace

// Built on the first call and removed at process exit, so the cost is paid once. Tests must leave
// the folder unchanged, because later tests read the same files.
const fs::path& PlayerFixture::contentRoot() {
  static const TestContent content;
  return content.root();
}

void PlayerFixture::SetUp() {
  Quorvex::QXBehaviour::ClearRegistry();
  engine::PreferenceStore::setCurrent(&store);
  Quorvex::RegisterGameComponents();
  engine::ContentRoot::set(contentRoot());
  // Runs after the root changes, so unused resources from an earlier test's content are dropped
  // before this one loads its own.
  engine::Resources::instance().unloadUnused();
  engine::Trace::openMemory();
  world.addSystem(engine::FramePhase::Input, input);
  gestureService_ = std::make_unique<engine::GestureService>(world, input);
  // A plain pointer for the tests; it is valid until TearDown resets the service.
  gestures = gestureService_.get();
  world.addSystem(engine::FramePhase::Tweens, tweens);
  world.addSystem(engine::FramePhase::Animation, animation);
  ASSERT_TRUE(Quorvex::QXBootstrapper::ExecuteQXManager(world, contentRoot().string()).empty());
}

// Undoes SetUp roughly in reverse. The world quits while its systems are still registered, and the
// gesture service goes before the input it was built on. Clearing the store pointer keeps the next
// test from reaching a destroyed store.
void PlayerFixture::TearDown() {
  world.quit();
  gestureService_.reset();
  world.removeSystem(animation);
  world.removeSystem(tweens);
  world.removeSystem(input);
  engine::Trace::close();
  Quorvex::QXBehaviour::ClearRegistry();
  engine::Resources::instance().unloadUnused();
  engine::ContentRoot::set({});
  engine::PreferenceStore::setCurrent(nullptr);
}

void PlayerFixture::boot(int level) {
  // Stored before any game object exists, so code that reads the level at startup already finds
  // it.
  store.setInt(std::string(Quorvex::DataManager::LEVEL) + "1", level);
  game = &QuorvexTest::AddGameWithMenus(world);
  actionsPanel = &world.createGameObject("ActionsPanel", &game->menuGame->transform()).transform();
  game->menuGame->ActionsPanel = actionsPanel;
  data = &world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
  resources = &world.createGameObject("ResourcesManager").addComponent<HeldResources>();

  engine::GameObject& ninja = world.createGameObject("Player");
  // The object stays inactive until its sounds, powers, actions and position are set, so the
  // player becomes active with them in place.
  ninja.setActive(false);
  player = &ninja.addComponent<Quorvex::Player>();
  sounds = &ninja.addComponent<Quorvex::SoundCharacter>();
  player->soundCharacter = sounds;
  for (int id = 1; id <= kPowerCount; ++id) player->powers.push_back("TestPowers/Power" + std::to_string(id));
  // Gives four signs, SignA to SignD, although the test animator knows actions up to G.
  for (char letter : std::string("ABCD"))
    player->Actions.push_back(std::string("Templates/Signs/Sign") + letter);
  ninja.transform().setPosition({0.0f, 0.5f, 0.0f});
  ninja.setActive(true);

  engine::GameObject& rig = world.createGameObject("Cam");
  sceneCamera = &rig.addComponent<engine::Camera>();
  cam = &rig.addComponent<Quorvex::Cam>();
  cam->qxCamera = sceneCamera;
  engine::GameObject& effect = world.createGameObject("CameraShake", &rig.transform());
  effect.setActive(false);
  shake = &effect.addComponent<engine::CameraShake>();
  cam->effectHandler = shake;

  frame();  // the game enters Home and asks for the map
  ASSERT_TRUE(resources->pending) << "the game asked for no map";
  // Answers the request with no map, so the boot goes on without a level being built.
  resources->pending(nullptr);
  player->SetSigns();
  game->menuGame->Display();  // the signs are set up once their menu shows
  frame();
  ASSERT_NE(player->Character(), nullptr);
}

// The half-frame margin keeps rounding from adding a step: three frames' worth of seconds stops at
// two and a half, after exactly three steps.
void PlayerFixture::run(float seconds) {
  for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
}

std::vector<Quorvex::ActionHands*> PlayerFixture::signs() const {
  std::vector<Quorvex::ActionHands*> found;
  for (engine::Transform* child : actionsPanel->children()) {
    // A destroyed button can still be listed among the children, and counting it would report a
    // sign that is already gone.
    if (child->gameObject().isDestroyed()) continue;
    if (auto* button = child->gameObject().getComponent<Quorvex::ActionHands>()) found.push_back(button);
  }
  return found;
}

// Returns the first live button with that letter, or null when none is shown.
Quorvex::ActionHands* PlayerFixture::sign(char letter) const {
  for (Quorvex::ActionHands* button : signs()) {
    if (button->actionName == std::string(1, letter)) return button;
  }
  return nullptr;
}

void PlayerFixture::tap(char letter) {
  Quorvex::ActionHands* button = sign(letter);
  // On failure this leaves tap() but not the calling test, which goes on unless it checks for a
  // fatal failure.
  ASSERT_NE(button, nullptr) << "no sign button " << letter;
  // Clicks the button directly, so neither the input system nor the gesture service takes part.
  button->gameObject().getComponent<engine::Button>()->click();
}

// Gives an empty string when there is no character or animator, so a comparison with a state name
// fails instead of crashing.
std::string PlayerFixture::animatorState() const {
  const Quorvex::Character* character = player->Character();
  const engine::Animator* animator = character != nullptr ? character->animator() : nullptr;
  return animator != nullptr ? animator->currentState() : std::string();
}

// Looks at the character's direct children and matches the prefix Power, in child order. It needs
// a character, so call it after boot().
std::vector<std::string> PlayerFixture::powerCopies() const {
  std::vector<std::string> names;
  for (engine::Transform* child : player->Character()->transform().children()) {
    if (child->gameObject().name().starts_with("Power")) names.push_back(child->gameObject().name());
  }
  return names;
}

void PlayerFixture::setSkillLevel(std::string_view skill, int level) {
  data->SetSkillLevel(skill, level);
}

std::vector<std::string> PlayerFixture::traced(std::string_view ev) {
  // The closing quote makes the event name match as a whole: Hit finds "ev":"Hit" but not
  // "ev":"HitEnd". The spacing must match the trace's compact JSON.
  const std::string needle = "\"ev\":\"" + std::string(ev) + "\"";
  std::vector<std::string> found;
  for (const std::string& line : engine::Trace::lines()) {
    if (line.find(needle) != std::string::npos) found.push_back(line);
  }
  return found;
}

}  // namespace player_test
