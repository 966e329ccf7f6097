/*
 * Drives the level mechanisms, namely button, door, spikes, explosive barrel and tomb, by calling
 * their trigger and collision handlers or sending them named operations. Most levels are small
 * JSON texts that go through the real template loader, so wiring between objects is resolved as it
 * is for content. Time passes in fixed frames that also advance the tweens, and the tests check
 * positions, colours and traced events at moments on either side of each delay. A second fixture
 * repeats the main cases with the props from the game's own content folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameComponents.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Btn.h"
#include "game/world/Door.h"
#include "game/world/EdoTomb.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Spike.h"
#include "game/world/TNT.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f;

// A floor button: the cap is both the coloured mesh and the squashed part.
constexpr const char* kButton = R"({"name": "Button", "components": [
    {"type": "Btn", "fields": {"btn": "Button/Cap", "scaler": "Button/Cap", "canReset": CAN_RESET,
                               "resetTimer": 1.0, "onInteractTargets": TARGETS,
                               "onInteractOperations": OPERATIONS}}],
  "children": [{"name": "Cap", "scale": [1, 1.8, 1],
                "components": [{"type": "MeshRenderer", "fields": {"colour": [1, 0, 0, 1]}}]}]})";

// The tests reach the wings as child 0 and child 1, so the left one has to come first.
constexpr const char* kDoor = R"({"name": "Door", "components": [{"type": "Door"}],
  "children": [{"name": "WingLeft"}, {"name": "WingRight"}]})";

// A and B differ in x and z so that a change to anything but the height would show; Base has a box
// collider and must not be taken for a spike.
constexpr const char* kSpikes = R"({"name": "Spikes", "components": [{"type": "Spike"}],
  "children": [{"name": "A", "position": [0.5, -2, 0], "components": [{"type": "CapsuleCollider"}]},
               {"name": "B", "position": [-0.5, -2, 1], "components": [{"type": "CapsuleCollider"}]},
               {"name": "Base", "components": [{"type": "BoxCollider"}]}]})";

// The component of `T` on the object at `path` below `root` ("" for root itself); a missing one
// fails the test.
template <class T>
T& part(const engine::GameObject& root, std::string_view path = "") {
  // A path that finds nothing gives a null transform, which ends in the same exception as a
  // missing component; throwing stops the test before a null is used.
  const engine::Transform* at = path.empty() ? &root.transform() : root.transform().find(path);
  T* found = at != nullptr ? at->gameObject().getComponent<T>() : nullptr;
  if (found == nullptr)
    throw std::runtime_error("no " + std::string(T::kTypeName) + " at " + std::string(path));
  return *found;
}

// Replaces the first occurrence of the key, which must be present: otherwise find returns npos and
// replace throws. The placeholders are in capitals, so field names such as onInteractTargets do
// not match them.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
  text.replace(text.find(key), key.size(), value);
  return text;
}

class MechanismsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quorvex::RegisterGameComponents();
    world.addSystem(engine::FramePhase::Tweens, tweens);
    engine::Trace::openMemory();
  }
  void TearDown() override {
    engine::Trace::close();
    world.quit();
    // The tween manager is declared after the world and is therefore destroyed first, so the world
    // has to let go of it here.
    world.removeSystem(tweens);
    // The registry is static and would otherwise carry a test's resources manager into the next
    // test.
    Quorvex::QXBehaviour::ClearRegistry();
  }
  void run(float seconds) {
    // The half frame absorbs rounding: run(0.06f) makes exactly three steps of 0.02 s, and run(0)
    // makes none.
    for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) world.step(kFrame);
  }
  // A level made of `children` (JSON objects) under one root.
  engine::GameObject& level(const std::string& children) {
    const std::string text = R"({"root": {"name": "Level", "children": [)" + children + "]}}";
    engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadText(text, "Level.json");
    // The first error is read only when loading failed, since front() on an empty list would be
    // undefined.
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.errors.front().toString());
    engine::GameObject& root = world.instantiate(*loaded.value);
    // One frame lets the new components start, so handlers called by the test meet a running
    // level.
    world.step(kFrame);
    return root;
  }
  // With the default lists the button is wired to nothing; a test then counts presses through its
  // own listener.
  static std::string button(bool canReset, const std::string& targets = "[]", const std::string& ops = "[]") {
    std::string text = replaced(kButton, "CAN_RESET", canReset ? "true" : "false");
    return replaced(replaced(text, "TARGETS", targets), "OPERATIONS", ops);
  }
  // An object tagged `tag` whose collider touches the mechanisms.
  engine::Collider& toucher(const std::string& tag) {
    // Every call makes a new object, which stays until the test or the end of the world removes
    // it. The tag is what the mechanisms judge it by.
    engine::GameObject& object = world.createGameObject("Jutsu");
    object.setTag(tag);
    return object.addComponent<engine::SphereCollider>();
  }
  static int traced(std::string_view name) {
    int count = 0;
    std::string needle = "\"";
    needle.append(name).append("\"");
    for (const std::string& line : engine::Trace::lines())
      count += line.find(needle) != std::string::npos ? 1 : 0;
    return count;
  }
  // The heading of a wing turned about its vertical axis, in (-180, 180].
  static float yaw(const engine::Transform& t) {
    // Works on the turned forward vector, because Euler angles can describe one heading in several
    // ways. A turn by -130 degrees gives about (-0.77, 0, -0.64), and atan2 of x and z returns
    // -130.
    const glm::vec3 forward = t.localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
  }

  std::unique_ptr<engine::Template> loadTemplate(const std::string& root) {
    engine::TemplateLoader::Result loaded =
        engine::TemplateLoader().loadText(R"({"root": )" + root + "}", "T.json");
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.errors.front().toString());
    return std::move(loaded.value);
  }

  engine::World world;
  engine::TweenManager tweens;
};

TEST_F(MechanismsTest, ButtonPressesOnlyWhenReadyAndResetsAfterItsTimerAndTween) {
  struct Case {
    bool canReset;
    std::vector<float> touches;  // seconds after the first touch
    int expectedPresses;
  };
  // A press at 0 is ready again at 2.0 s, after one second of waiting and one of popping up.
  // Touches at 1.2 and 1.9 are therefore ignored and one at 2.1 counts. In the last case the
  // second press at 2.1 blocks the touch at 2.2 and ends at 4.1, so 4.2 is the third press.
  const std::vector<Case> cases{
      {false, {0.0f, 0.5f, 2.5f, 6.0f}, 1},  // stays pressed for the rest of the level
      {true, {0.0f, 0.3f, 1.2f, 1.9f}, 1},   // pressed again too early: waits for the pop-up
      {true, {0.0f, 2.1f}, 2},               // one second wait plus the one-second pop-up
      {true, {0.0f, 0.1f, 2.1f, 2.2f, 4.2f}, 3},
  };
  for (const Case& c : cases) {
    engine::GameObject& root = level(button(c.canReset));
    auto* btn = &part<Quorvex::Btn>(root, "Button");
    int presses = 0;
    btn->onInteract.listeners.subscribe([&presses] { ++presses; });
    engine::Collider& jutsu = toucher("PlayerSkill");
    float now = 0.0f;
    for (float at : c.touches) {
      // Touch times count from the first touch, so only the difference to the previous one is run.
      run(at - now);
      now = at;
      btn->onTriggerEnter(jutsu);
    }
    EXPECT_EQ(presses, c.expectedPresses)
        << "canReset " << c.canReset << ", " << c.touches.size() << " touches";
    world.destroy(root);
    world.destroy(jutsu.gameObject());
    // Destruction is followed by a frame so that the next case starts without the old level.
    world.step(kFrame);
  }
}

TEST_F(MechanismsTest, ButtonIgnoresWhatIsNotAJutsu) {
  engine::GameObject& root = level(button(true));
  auto* btn = &part<Quorvex::Btn>(root, "Button");
  // None of these tags may press the button; Mutation and Bumper do set off a barrel, so the two
  // mechanisms do not share one rule.
  for (const char* tag : {"Untagged", "Mutation", "Bumper", "Player"}) btn->onTriggerEnter(toucher(tag));
  EXPECT_FALSE(btn->activated());
  EXPECT_EQ(traced("btn_pressed"), 0);
}

TEST_F(MechanismsTest, ButtonCapTurnsGreenAndSquashesThenRedAndPopsUp) {
  engine::GameObject& root = level(button(true));
  auto* btn = &part<Quorvex::Btn>(root, "Button");
  engine::MeshRenderer& cap = *btn->btn.get();
  btn->onTriggerEnter(toucher("PlayerSkill"));
  // At 0.3 s the emission has reached green while the main colour is still on its way, which shows
  // that the two run at different speeds.
  run(0.3f);  // emission is done in half the colour time
  EXPECT_EQ(cap.getColour(engine::MeshRenderer::kEmissionColour), glm::vec4(0, 1, 0, 1));
  EXPECT_NE(cap.getColour(engine::MeshRenderer::kColour), glm::vec4(0, 1, 0, 1));
  // One second after the touch the cap is fully green and squashed from 1.8 to 1.1 in height, with
  // its width unchanged.
  run(0.7f);
  EXPECT_EQ(cap.getColour(engine::MeshRenderer::kColour), glm::vec4(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(btn->scaler->localScale().y, 1.1f);
  EXPECT_FLOAT_EQ(btn->scaler->localScale().x, 1.0f);
  // At 1.6 s the cap is red again but still rising, and the button counts as activated until that
  // movement ends; at 2.1 s it is ready.
  run(0.6f);  // reset began at one second: colours done after half a second, the pop-up not yet
  EXPECT_EQ(cap.getColour(engine::MeshRenderer::kColour), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(cap.getColour(engine::MeshRenderer::kEmissionColour), glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(btn->activated());
  run(0.5f);
  EXPECT_FLOAT_EQ(btn->scaler->localScale().y, 1.8f);
  EXPECT_FALSE(btn->activated());
}

TEST_F(MechanismsTest, ButtonWiredInContentOpensTheDoorOnce) {
  // The target and the operation are plain names in the JSON, so this covers the whole way from
  // content to the door's Open.
  engine::GameObject& root = level(button(false, R"(["Door"])", R"(["Open"])") + "," + kDoor);
  engine::Transform& door = *root.transform().find("Door");
  engine::Transform& left = door.child(0);
  engine::Transform& right = door.child(1);
  part<Quorvex::Btn>(root, "Button").onTriggerEnter(toucher("PlayerSkill"));
  // The door reports itself open at once, before a frame has moved its wings.
  EXPECT_TRUE(part<Quorvex::Door>(door.gameObject()).isOpen());
  run(0.06f);
  EXPECT_GT(yaw(left), 1.0f);
  EXPECT_NEAR(yaw(right), 0.0f, 1e-3f);  // the second wing follows a tenth of a second later
  run(1.2f);
  EXPECT_NEAR(yaw(left), 130.0f, 0.01f);
  EXPECT_NEAR(yaw(right), -130.0f, 0.01f);

  // The left wing is set back by hand, so a second opening would visibly turn it again; it stays
  // at 0 and the trace keeps its single entry.
  left.setLocalRotation(glm::quat(1, 0, 0, 0));
  door.gameObject().sendOperation("Open");
  run(1.2f);
  EXPECT_NEAR(yaw(left), 0.0f, 1e-3f);
  EXPECT_EQ(traced("door_open"), 1);
}

TEST_F(MechanismsTest, ButtonWiringFaultsAreReportedWhenTheLevelStarts) {
  struct Case {
    std::string targets;
    std::string operations;
    bool fault;
  };
  // Targets and operations are paired by position: Door with Open, Spikes with Activate. A
  // misspelt operation is a fault, and so are two targets with one operation.
  const std::vector<Case> cases{
      {R"(["Door"])", R"(["Open"])", false},
      {R"(["Door"])", R"(["Opne"])", true},
      {R"(["Door", "Spikes"])", R"(["Open"])", true},
      {R"(["Door", "Spikes"])", R"(["Open", "Activate"])", false},
  };
  for (const Case& c : cases) {
    // A new trace for each case drops the faults of the earlier ones; the last case expects none
    // after two that had one.
    engine::Trace::openMemory();
    engine::GameObject& root = level(button(false, c.targets, c.operations) + "," + kDoor + "," + kSpikes);
    EXPECT_EQ(traced("btn_wiring_fault"), c.fault ? 1 : 0) << c.targets << " " << c.operations;
    world.destroy(root);
    world.step(kFrame);
  }
}

TEST_F(MechanismsTest, SpikesShootUpHoldASecondAndSinkBack) {
  engine::GameObject& root = level(kSpikes);
  auto* trap = &part<Quorvex::Spike>(root, "Spikes");
  ASSERT_EQ(trap->spikes().size(), 2u);  // the capsules only
  engine::Transform& a = *trap->spikes()[0].get();
  engine::Transform& b = *trap->spikes()[1].get();
  trap->Activate();
  // The spikes rise by 0.75, from -2 to -1.25, and keep their own x and z.
  run(0.3f);
  EXPECT_FLOAT_EQ(a.localPosition().y, -1.25f);
  EXPECT_EQ(b.localPosition(), glm::vec3(-0.5f, -1.25f, 1.0f));
  // At 1.2 s they are still up, at 1.8 s on their way down, and at 2.3 s back at exactly the
  // height they started from.
  run(0.9f);  // still up just before the hold ends
  EXPECT_FLOAT_EQ(a.localPosition().y, -1.25f);
  run(0.6f);
  EXPECT_LT(a.localPosition().y, -1.25f);
  EXPECT_GT(a.localPosition().y, -2.0f);
  run(0.5f);
  EXPECT_EQ(a.localPosition(), glm::vec3(0.5f, -2.0f, 0.0f));
}

TEST_F(MechanismsTest, BarrelExplodesOnTheContactsThatDetonateIt) {
  struct Case {
    bool unbreakable;
    std::string tag;
    bool explodes;
  };
  // Three tags detonate an ordinary barrel, and the same three leave an unbreakable one whole.
  const std::vector<Case> cases{
      {false, "PlayerSkill", true}, {false, "Mutation", true}, {false, "Bumper", true},
      {false, "Untagged", false},   {false, "Enemy", false},   {true, "PlayerSkill", false},
      {true, "Mutation", false},    {true, "Bumper", false},
  };
  for (const Case& c : cases) {
    engine::GameObject& barrel = world.createGameObject("TNT");
    auto& tnt = barrel.addComponent<Quorvex::TNT>();
    tnt.unbreakable = c.unbreakable;
    engine::Collision collision;
    collision.collider = &toucher(c.tag);
    // The bumper reaches the barrel through a solid collision and the other tags through a
    // trigger, so both handlers are exercised.
    if (c.tag == "Bumper")
      tnt.onCollisionEnter(collision);
    else
      tnt.onTriggerEnter(*collision.collider);
    EXPECT_EQ(tnt.boom(), c.explodes) << c.tag << " unbreakable " << c.unbreakable;
    world.destroy(barrel);
    world.step(kFrame);
  }
}

TEST_F(MechanismsTest, UnbreakableBarrelStillExplodesWhenCalledAndOnlyOnce) {
  // An ordinary barrel goes off at the first jutsu and ignores what follows; an unbreakable one
  // ignores both and goes off at Explode. Either way one explosion is traced.
  for (bool unbreakable : {false, true}) {
    engine::Trace::openMemory();
    engine::GameObject& barrel = world.createGameObject("TNT");
    auto& tnt = barrel.addComponent<Quorvex::TNT>();
    tnt.unbreakable = unbreakable;
    const engine::Ref<engine::GameObject> alive(&barrel);
    world.step(kFrame);
    // Two jutsu in one frame, then the bomber's throw.
    tnt.onTriggerEnter(toucher("PlayerSkill"));
    tnt.onTriggerEnter(toucher("PlayerSkill"));
    barrel.sendOperation("Explode");
    EXPECT_TRUE(tnt.boom());
    EXPECT_EQ(traced("tnt_explode"), 1) << "unbreakable " << unbreakable;
    // The checks at 0.4 s and 0.6 s lie on either side of the half second between blast and
    // removal.
    run(0.4f);
    EXPECT_TRUE(alive) << "destroyed half a second after the blast, not before";
    run(0.2f);
    EXPECT_FALSE(alive);
  }
}

TEST_F(MechanismsTest, TombRisesToTheCharacterThenRaisesAFighterFacingItsWay) {
  // The catalogue holds the summoned fighter; it is never activated, so it loads nothing itself.
  engine::GameObject& catalogue = world.createGameObject("Resources");
  catalogue.setActive(false);
  auto& resources = catalogue.addComponent<Quorvex::ResourcesManager>();
  // Puts the template straight into the table under the name that the tomb asks for, so no content
  // file is involved.
  resources.prefabs.push_back(
      {"EnemyEdoTensei", loadTemplate(R"({"name": "EnemyEdoTensei", "components": [{"type": "Enemy"}]})")});
  Quorvex::QXBehaviour::setResourcesManager(&resources);

  engine::GameObject& player = world.createGameObject("Player");
  // The tomb starts at a height of -3 and has to rise to this 1.5; its x and z differ from the
  // player's and must not change.
  player.transform().setPosition({0.0f, 1.5f, 0.0f});
  player.transform().setRotation(glm::quat(glm::radians(glm::vec3(0.0f, 135.0f, 0.0f))));
  engine::GameObject& ninja = world.createGameObject("Ninja", &player.transform());
  ninja.transform().setLocalRotation(
      glm::quat(glm::radians(glm::vec3(10.0f, 0.0f, 0.0f))));  // a nod, not a turn
  ninja.addComponent<Quorvex::Character>();
  player.addComponent<Quorvex::Player>();

  engine::GameObject& tomb = world.createGameObject("Tomb");
  tomb.transform().setPosition({2.0f, -3.0f, 4.0f});
  tomb.addComponent<Quorvex::EdoTomb>();
  const engine::Ref<engine::GameObject> alive(&tomb);
  // At 1.1 s the tomb has arrived but nobody has been raised; at 1.4 s it is still waiting, and by
  // 1.7 s the fighter stands in its place.
  run(1.1f);
  EXPECT_NEAR(tomb.transform().position().y, 1.5f, 1e-4f);
  EXPECT_EQ(world.find("EnemyEdoTensei"), nullptr);
  run(0.3f);
  EXPECT_TRUE(alive) << "waits half a second on arrival";
  EXPECT_EQ(world.find("EnemyEdoTensei"), nullptr);
  run(0.3f);
  EXPECT_FALSE(alive);
  engine::GameObject* fighter = world.find("EnemyEdoTensei");
  ASSERT_NE(fighter, nullptr);
  EXPECT_LT(glm::length(fighter->transform().position() - glm::vec3(2.0f, 1.5f, 4.0f)), 1e-4f);
  // A heading of 135 degrees points along (0.707, 0, -0.707). Had the character's nod of 10
  // degrees been copied as well, y would not be 0.
  const glm::vec3 forward = fighter->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_LT(glm::length(forward - glm::vec3(std::sqrt(0.5f), 0.0f, -std::sqrt(0.5f))), 1e-4f)
      << "turned to the character's heading only";
  // The fighter exists before it is active, so it gets a few more frames to wake.
  run(0.1f);
  EXPECT_TRUE(part<Quorvex::Enemy>(*fighter).isActive);
}

// The props as the level designer places them, from the game's own content.
class MechanismTemplatesTest : public MechanismsTest {
 protected:
  void SetUp() override {
    MechanismsTest::SetUp();
    // The content root is static, so the previous one is kept here and put back in TearDown for
    // the tests that follow.
    savedRoot = engine::ContentRoot::path();
    engine::ContentRoot::set(std::filesystem::path(QUORVEX_SOURCE_DIR) / "content");
    world.addSystem(engine::FramePhase::Animation, animation);
  }
  void TearDown() override {
    world.removeSystem(animation);
    MechanismsTest::TearDown();
    // Runs after the base class has quit the world, so that templates held by its objects can
    // count as unused, and before the root changes back.
    engine::Resources::instance().unloadUnused();
    engine::ContentRoot::set(savedRoot);
  }
  // Instantiates a prop through the shared resource cache and runs one frame, so it has started
  // when the test gets it.
  engine::GameObject& place(const std::string& name, const glm::vec3& at) {
    std::shared_ptr<const engine::Template> prop =
        engine::Resources::instance().loadTemplate("Templates/Props/" + name + ".json");
    EXPECT_NE(prop, nullptr) << name;
    engine::GameObject& copy = world.instantiate(*prop, at, glm::quat(1, 0, 0, 0));
    world.step(kFrame);
    return copy;
  }

  std::filesystem::path savedRoot;
  engine::AnimationSystem animation;
};

TEST_F(MechanismTemplatesTest, ExplosiveBarrelBlastsThenRemovesItself) {
  engine::GameObject& barrel = place("TNT", {0.0f, 0.0f, 0.0f});
  const engine::Ref<engine::GameObject> alive(&barrel);
  // The child names Blast and Look are part of the prop's content; renaming them there would leave
  // find without a result here.
  engine::GameObject& blast = barrel.transform().find("Blast")->gameObject();
  engine::GameObject& look = barrel.transform().find("Look")->gameObject();
  EXPECT_FALSE(blast.activeSelf());
  EXPECT_EQ(blast.tag(), "PlayerSkill") << "the blast breaks what only an explosion breaks";
  part<Quorvex::TNT>(barrel).onTriggerEnter(toucher("PlayerSkill"));
  // At 0.2 s the blast is shown and the barrel's look is hidden, while the object itself stays
  // until half a second has passed.
  run(0.2f);
  EXPECT_TRUE(blast.activeSelf());
  EXPECT_FALSE(look.activeSelf());
  run(0.4f);
  EXPECT_FALSE(alive);
}

TEST_F(MechanismTemplatesTest, ButtonDoorAndSpikesWorkAsPlaced) {
  engine::GameObject& catalogue = world.createGameObject("Resources");
  // The catalogue stays inactive, so its table holds just the one effect added by hand and
  // activation resolves no names.
  catalogue.setActive(false);
  auto& resources = catalogue.addComponent<Quorvex::ResourcesManager>();
  resources.fxPrefab.push_back(
      {"BtnPressed", engine::Resources::instance().loadTemplate("Templates/Effects/BtnPressed.json")});
  Quorvex::QXBehaviour::setResourcesManager(&resources);
  engine::GameObject& button = place("Button", {1.0f, 0.0f, 2.0f});
  engine::GameObject& door = place("Door", {0.0f, 0.0f, 5.0f});
  engine::GameObject& spikes = place("Spikes", {0.0f, 0.0f, 3.0f});
  auto* btn = &part<Quorvex::Btn>(button);
  ASSERT_NE(btn->btn.get(), nullptr);
  ASSERT_NE(btn->scaler.get(), nullptr);
  EXPECT_FLOAT_EQ(btn->scaler->localScale().y, 1.8f) << "stands as high as a reset leaves it";
  // The listener stands in for wiring in content: one touch opens the door and raises the spikes,
  // both captured by reference and alive for the whole test.
  btn->onInteract.listeners.subscribe([&door, &spikes] {
    door.sendOperation("Open");
    spikes.sendOperation("Activate");
  });
  btn->onTriggerEnter(toucher("PlayerSkill"));
  // The effect must exist within the touch itself, as no frame has run; it appears 0.15 above the
  // button's origin.
  const engine::GameObject* effect = world.find("BtnPressed");
  ASSERT_NE(effect, nullptr);
  EXPECT_LT(glm::length(effect->transform().position() - glm::vec3(1.0f, 0.15f, 2.0f)), 1e-5f);
  auto* trap = &part<Quorvex::Spike>(spikes);
  ASSERT_FALSE(trap->spikes().empty());
  // Read before a frame has moved the spikes. The local height is compared with the fixed -1.25,
  // the world height with this value, to show a real rise in the level.
  const float rest = trap->spikes()[0]->position().y;
  run(0.5f);
  EXPECT_FLOAT_EQ(trap->spikes()[0]->localPosition().y, -1.25f);
  EXPECT_GT(trap->spikes()[0]->position().y, rest);
  // At 1.5 s the wings have reached the same 130 degrees as in the level made from text, and the
  // cap is still pressed.
  run(1.0f);
  EXPECT_NEAR(yaw(door.transform().child(0)), 130.0f, 0.01f);
  EXPECT_NEAR(yaw(door.transform().child(1)), -130.0f, 0.01f);
  EXPECT_FLOAT_EQ(btn->scaler->localScale().y, 1.1f);
}

}  // namespace
