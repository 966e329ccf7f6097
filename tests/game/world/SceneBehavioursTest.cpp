/*
 * Checks small scene behaviours one at a time: random activation, timed collider switching,
 * rotation, scaling, timed destruction, icon scaling, and placing or turning objects by the
 * camera. Most objects come from a JSON template built in the test, so the field names and types
 * go through the real loader; others are built in code and kept inactive until configured. The
 * world is then stepped to just before and just after the moment a change is due. Tweens run as a
 * world system, so rotation and scaling only advance with those steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/TemplateLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameComponents.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Cam.h"
#include "game/ui/UltimatePackIcons.h"
#include "game/world/ActivateRandomElement.h"
#include "game/world/DeactivateCollider.h"
#include "game/world/DestroyTimer.h"
#include "game/world/LookAtCam.h"
#include "game/world/PositionAtAim.h"
#include "game/world/Rotate.h"
#include "game/world/RunTimeScale.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f;

class SceneBehavioursTest : public ::testing::Test {
 protected:
  // Registration comes first because templates name their components by type, and the loader has
  // to know these names.
  void SetUp() override {
    Quorvex::RegisterGameComponents();
    world.addSystem(engine::FramePhase::Tweens, tweens);
  }
  // The world quits while the tween system is still attached; only then is the system removed and
  // the registry of behaviours cleared for the next test.
  void TearDown() override {
    world.quit();
    world.removeSystem(tweens);
    Quorvex::QXBehaviour::ClearRegistry();
  }
  // The half-frame margin keeps rounding in t from adding a step, so 0.4 s is twenty steps.
  void run(float seconds) {
    for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) world.step(kFrame);
  }
  // An object made from a one-object template holding `component` (a JSON component).
  engine::GameObject& spawn(const std::string& component) {
    // The text is placed inside a JSON array, so a caller may pass several components separated by
    // commas.
    const std::string text = R"({"root": {"name": "Thing", "components": [)" + component + "]}}";
    engine::TemplateLoader::Result loaded = engine::TemplateLoader().loadText(text, "Thing.json");
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.errors.front().toString());
    return world.instantiate(*loaded.value);
  }

  engine::World world;
  engine::TweenManager tweens;
};

TEST_F(SceneBehavioursTest, ActivateRandomElementKeepsExactlyOne) {
  for (std::size_t count : {0u, 1u, 4u}) {
    std::set<int> chosen;
    // Forty fixed seeds make the draws repeatable. With four elements, an even draw would miss a
    // given one in all forty with a chance of 0.75^40, about 1 in 100,000.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      engine::World seeded(seed);
      engine::GameObject& holder = seeded.createGameObject("Holder");
      holder.setActive(false);
      auto& random = holder.addComponent<Quorvex::ActivateRandomElement>();
      for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject& element = seeded.createGameObject("Element");
        // Starting states alternate, so the behaviour has to switch some elements off and, when it
        // draws an odd index, switch one on.
        element.setActive(i % 2 == 0);
        random.elements.push_back(&element);
      }
      holder.setActive(true);
      int active = 0;
      for (std::size_t i = 0; i < count; ++i) {
        if (!random.elements[i]->activeSelf()) continue;
        ++active;
        chosen.insert(static_cast<int>(i));
      }
      EXPECT_EQ(active, count == 0 ? 0 : 1) << count << " elements";
      seeded.quit();
    }
    EXPECT_EQ(chosen.size(), count) << "every element can be drawn among " << count;
  }
}

TEST_F(SceneBehavioursTest, DeactivateColliderSwitchesItOffAfterEachEnable) {
  engine::GameObject& thing =
      spawn(R"({"type": "BoxCollider"}, {"type": "DeactivateCollider", "fields": {"delay": 0.5}})");
  auto* collider = thing.getComponent<engine::BoxCollider>();
  // The delay is 0.5 s, so the two runs stop at 0.4 s and 0.6 s, one on each side of it.
  run(0.4f);
  EXPECT_TRUE(collider->enabled());
  run(0.2f);
  EXPECT_FALSE(collider->enabled());
  run(1.0f);
  EXPECT_FALSE(collider->enabled());  // never switched back on by it

  // The collider is switched on by hand, then the object is turned off and on. The full delay has
  // to pass again, which shows that each enabling starts a new count.
  collider->setEnabled(true);
  thing.setActive(false);
  thing.setActive(true);
  run(0.4f);
  EXPECT_TRUE(collider->enabled());
  run(0.2f);
  EXPECT_FALSE(collider->enabled());
}

TEST_F(SceneBehavioursTest, RotateWaitsForStartRotateAndTurnsAboutItsAxisUntilStopped) {
  engine::GameObject& thing = spawn(R"({"type": "Rotate", "fields": {"_axis": "Z", "_rotateRate": 1.0}})");
  run(0.5f);
  // The quaternion takes w first, so this is no rotation at all: half a second passes without a
  // turn.
  EXPECT_EQ(thing.transform().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(thing.sendOperation("StartRotate") > 0);
  run(0.3f);
  const glm::vec3 turned = thing.transform().localEulerAngles();
  EXPECT_NEAR(turned.x, 0.0f, 1e-3f);
  EXPECT_NEAR(turned.y, 0.0f, 1e-3f);
  EXPECT_GT(std::abs(turned.z), 1.0f);
  EXPECT_TRUE(tweens.isTweening(thing.transform()));
  run(2.0f);
  EXPECT_TRUE(tweens.isTweening(thing.transform()));  // loops for ever
  thing.sendOperation("StopRotate");
  // Sampled right after the stop and compared exactly later, so even a small leftover movement
  // would fail.
  const glm::quat stopped = thing.transform().localRotation();
  run(0.5f);
  EXPECT_EQ(thing.transform().localRotation(), stopped);
}

TEST_F(SceneBehavioursTest, RotateStartsByItselfWhenAsked) {
  // No axis is given here, and the turn shows up about y. No StartRotate is sent either.
  engine::GameObject& thing = spawn(R"({"type": "Rotate", "fields": {"_onStartRotate": true}})");
  run(0.3f);
  EXPECT_GT(std::abs(thing.transform().localEulerAngles().y), 1.0f);
}

TEST_F(SceneBehavioursTest, RunTimeScaleGrowsAfterItsDelay) {
  engine::GameObject& thing = spawn(
      R"({"type": "RunTimeScale", "fields": {"finalScale": [3, 2, 1], "delay": 0.5, "duration": 1.0}})");
  run(0.4f);
  EXPECT_EQ(thing.transform().localScale(), glm::vec3(1.0f));
  // Ends at 1.0 s, which is 0.5 s into the growth: x goes from 1 to 3, so it stands near 2. It
  // moves 0.04 per step, and the tolerance of 0.05 allows for one step of difference.
  run(0.6f);
  EXPECT_NEAR(thing.transform().localScale().x, 2.0f, 0.05f);  // linear: half way
  run(0.6f);
  EXPECT_EQ(thing.transform().localScale(), glm::vec3(3.0f, 2.0f, 1.0f));
}

TEST_F(SceneBehavioursTest, DestroyTimerRemovesItsObjectInTime) {
  // The Ref turns false once the object is destroyed, so it can be tested safely afterwards.
  engine::Ref<engine::GameObject> thing = &spawn(R"({"type": "DestroyTimer", "fields": {"timer": 0.5}})");
  run(0.4f);
  EXPECT_TRUE(thing);
  run(0.2f);
  EXPECT_FALSE(thing);
}

TEST_F(SceneBehavioursTest, UltimatePackIconsShrinkTowardsTheEnds) {
  struct Case {
    int count;
    std::vector<float> scales;
    std::string log;
  };
  // The full-size icon is at count / 2 in whole numbers, the second figure in the log. Scale drops
  // by distance over that index: for five icons index 1 gives 1 - 1/2 = 0.5. With four, the middle
  // is still 2, so the last icon stays at 0.5. With one icon the middle is 0 and the scale is 1.
  const Case cases[] = {
      {5, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}, "5 /// 2"},
      {4, {0.0f, 0.5f, 1.0f, 0.5f}, "4 /// 2"},
      {1, {1.0f}, "1 /// 0"},
  };
  std::ostringstream log;
  engine::Log::setOutput(&log);
  engine::Log::setDebugEnabled(true);
  for (const Case& c : cases) {
    engine::GameObject& pack = world.createGameObject("Pack");
    pack.setActive(false);
    auto& icons = pack.addComponent<Quorvex::UltimatePackIcons>();
    for (int i = 0; i < c.count; ++i)
      icons.images.push_back(&world.createGameObject("Icon", &pack.transform()).transform());
    pack.setActive(true);
    run(kFrame);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_FLOAT_EQ(icons.images[static_cast<std::size_t>(i)]->localScale().x,
                      c.scales[static_cast<std::size_t>(i)])
          << c.count << " images, index " << i;
    }
    EXPECT_NE(log.str().find(c.log), std::string::npos) << log.str();
  }
  // The log stream is a local, so the logger must let go of it before the test returns.
  engine::Log::setDebugEnabled(false);
  engine::Log::setOutput(nullptr);
}

TEST_F(SceneBehavioursTest, AimMarkerSitsOnTheGroundWhereTheAimLandsAndLookAtCamFacesTheCamera) {
  engine::Layers::define(8, "Enemy");
  engine::Layers::define(10, "Ground");
  // Local to the test and so destroyed before the fixture's world, which is why the world quits at
  // the end of the body and not only in TearDown.
  engine::PhysicsWorld physics(world);
  engine::GameObject& camObject = world.createGameObject("Cam");
  camObject.transform().setPosition({0.0f, 2.0f, 0.0f});
  camObject.transform().setRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
  auto& cam = camObject.addComponent<Quorvex::Cam>();
  cam.qxCamera = &camObject.addComponent<engine::Camera>();
  // A wide ground slab at y = 0 tilted about z, so the normal is not straight up.
  engine::GameObject& floor = world.createGameObject("Floor");
  floor.setLayer(10);
  floor.transform().setRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  floor.addComponent<engine::BoxCollider>().setSize({40.0f, 0.1f, 40.0f});
  // Geometry on other layers does not stop the aim.
  engine::GameObject& wall = world.createGameObject("Wall");
  // Placed right on the line of sight: from (0, 2, 0) at 45 degrees down the ray passes through
  // (0, 1, 1), the centre of this box. If its layer counted, the marker would stop near z = 1.
  wall.transform().setPosition({0.0f, 1.0f, 1.0f});
  wall.addComponent<engine::BoxCollider>().setSize({4.0f, 0.2f, 0.2f});
  engine::GameObject& marker = world.createGameObject("Marker");
  marker.addComponent<Quorvex::PositionAtAim>();
  engine::GameObject& bubble = world.createGameObject("Bubble");
  bubble.transform().setPosition({3.0f, 2.0f, 10.0f});
  bubble.addComponent<Quorvex::LookAtCam>();
  run(0.1f);

  // Looking 45 degrees down from 2 m: the centre ray meets the floor about 2 m ahead.
  EXPECT_NEAR(marker.transform().position().z, 2.0f, 0.3f);
  // The two up vectors agree only if the marker takes the slope of the floor; the 20 degree tilt
  // would otherwise give about 0.94.
  EXPECT_NEAR(glm::dot(marker.transform().up(), floor.transform().up()), 1.0f, 1e-3f);
  const glm::vec3 toCamera = glm::normalize(camObject.transform().position() - bubble.transform().position());
  EXPECT_NEAR(glm::dot(bubble.transform().forward(), toCamera), 1.0f, 1e-3f);

  // Looking up at the sky: the marker lies on the floor below the end of the aim's reach (12 m
  // from the near plane).
  camObject.transform().setRotation(glm::angleAxis(glm::radians(-45.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
  run(0.1f);
  // 12 m of reach plus 0.1 m to the near plane, times cos 45, gives about 8.56 m ahead. The slab
  // extends 20 m that way, so there is floor below.
  EXPECT_NEAR(marker.transform().position().z, 12.1f * std::cos(glm::radians(45.0f)), 0.05f);
  EXPECT_NEAR(glm::dot(marker.transform().up(), floor.transform().up()), 1.0f, 1e-3f);
  world.quit();
}

}  // namespace
