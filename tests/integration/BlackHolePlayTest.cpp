#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Cam.h"
#include "game/enemies/Enemy.h"
#include "game/player/AimRay.h"
#include "game/player/BlackHoleAim.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/skills/BlackHole.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::AimRay;

// Map 11's first step sends three walkers at the ninja from 13 to 19 m ahead. The ninja plays in
// the default view: he looks straight ahead, over their heads.
class BlackHolePlayTest : public QuorvexTest::SceneFixture {
 protected:
  void SetUp() override {
    engine::Trace::openMemory();
    boot(11);
    game->setState(Quorvex::Game::States::Playing);
    frame();
    player = Quorvex::QXBehaviour::player();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->Character(), nullptr);
    const Quorvex::Step* step = game->map()->runningStep();
    ASSERT_NE(step, nullptr);
    for (Quorvex::Enemy* enemy : step->GetEnemies()) walkers.emplace_back(enemy);
    ASSERT_EQ(walkers.size(), 3u);
    for (const auto& walker : walkers) ASSERT_EQ(walker->name(), "Walker");
    engine::GameObject* aim = world.find("BlackHoleAim");
    ASSERT_NE(aim, nullptr);
    const Quorvex::BlackHoleAim* marker = aim->getComponent<Quorvex::BlackHoleAim>();
    ASSERT_NE(marker, nullptr);
    mark = marker->mark;
    ASSERT_TRUE(mark);
  }
  void TearDown() override {
    SceneFixture::TearDown();
    engine::Trace::close();
  }

  // Taps the sign buttons of `signs`, one a frame.
  void spell(std::string_view signs) {
    for (const char sign : signs) {
      engine::GameObject* button = world.find(std::string("Sign") + sign);
      ASSERT_NE(button, nullptr) << sign;
      click(button->getComponent<engine::Button>());
      frame();
    }
  }
  // Runs until the level's black hole is there; null after 2 s without one.
  engine::GameObject* waitForHole() {
    for (int frames = 0; frames < 100; ++frames) {
      if (engine::GameObject* hole = world.find("BlackHole0")) return hole;
      frame();
    }
    return nullptr;
  }
  float nearestToNinja() const {
    const glm::vec3 ninja = player->Character()->transform().position();
    float nearest = std::numeric_limits<float>::infinity();
    for (const auto& walker : walkers) {
      if (walker) nearest = std::min(nearest, glm::distance(walker->transform().position(), ninja));
    }
    return nearest;
  }
  bool markShown() const { return mark->activeInHierarchy(); }

  Quorvex::Player* player = nullptr;
  std::vector<engine::Ref<Quorvex::Enemy>> walkers;
  engine::Ref<engine::GameObject> mark;
};

// Cast at once in the default view, the hole lands on the lane the aim's reach ahead, draws the
// three walkers in by more than 2 m within 1.5 s, holds them away from the ninja while it lasts,
// and lets them walk on when it goes.
TEST_F(BlackHolePlayTest, DacDrawsTheWalkersIntoTheHoleAndHoldsThemOffTheNinjaWhileItLasts) {
  spell("DAC");
  engine::Ref<engine::GameObject> hole = waitForHole();
  ASSERT_TRUE(hole);
  const glm::vec3 centre = hole->transform().position();
  const glm::vec3 ninja = player->Character()->transform().position();
  EXPECT_NEAR(glm::distance(glm::vec2(centre.x, centre.z), glm::vec2(ninja.x, ninja.z)), 12.0f, 0.5f);
  EXPECT_NEAR(centre.y, 0.0f, 0.05f) << "on the lane";
  const Quorvex::BlackHole* pull = hole->getComponent<Quorvex::BlackHole>();
  ASSERT_NE(pull, nullptr);
  const float radius = pull->radiusPull;
  std::vector<float> before;
  for (const auto& walker : walkers) {
    before.push_back(glm::distance(walker->transform().position(), centre));
    EXPECT_LT(before.back(), radius);
  }

  float nearest = nearestToNinja();
  for (float t = 0.0f; t < 1.5f; t += kFrame) {
    frame();
    nearest = std::min(nearest, nearestToNinja());
  }
  for (std::size_t i = 0; i < walkers.size(); ++i) {
    ASSERT_TRUE(walkers[i]);
    EXPECT_GE(before[i] - glm::distance(walkers[i]->transform().position(), centre), 2.0f) << "walker " << i;
  }
  while (hole) {
    frame();
    nearest = std::min(nearest, nearestToNinja());
  }
  EXPECT_EQ(game->state(), Quorvex::Game::States::Playing);
  EXPECT_GT(nearest, walkers.front()->killRange + 4.0f) << "held well away from the ninja";

  std::vector<float> released;
  for (const auto& walker : walkers) released.push_back(glm::distance(walker->transform().position(), ninja));
  run(2.0f);
  for (std::size_t i = 0; i < walkers.size(); ++i) {
    ASSERT_TRUE(walkers[i]);
    EXPECT_GT(released[i] - glm::distance(walkers[i]->transform().position(), ninja), 1.0f)
        << "walker " << i << " walks at the ninja again";
  }
}

// The mark shows from the second sign of DAC, where the hole then goes, and goes when the hole
// is placed; a word that turns away from DAC hides it.
TEST_F(BlackHolePlayTest, TheAimMarkShowsWhereTheHoleWillGoFromDaUntilTheHoleIsPlaced) {
  spell("D");
  EXPECT_FALSE(markShown());
  spell("A");
  EXPECT_TRUE(markShown());
  spell("C");
  glm::vec3 marked{0.0f};
  for (int frames = 0; frames < 100 && markShown(); ++frames) {
    marked = mark->transform().position();
    frame();
  }
  EXPECT_FALSE(markShown());
  engine::GameObject* hole = world.find("BlackHole0");
  ASSERT_NE(hole, nullptr) << "the mark went with the hole's placement";
  EXPECT_LT(glm::distance(hole->transform().position(), marked), 0.05f);

  for (int frames = 0; frames < 150 && player->skillInCooldown; ++frames) frame();
  ASSERT_FALSE(player->skillInCooldown);
  frame();  // the signs come back
  spell("DA");
  EXPECT_TRUE(markShown()) << "again for the next word";
  spell("B");
  EXPECT_FALSE(markShown()) << "DAB is another jutsu";
}

// Where the aim lands on the map as the view turns: on the lane the ray meets, below a walker it
// meets, and ahead on the lane when it meets nothing within its reach (the sky, or over heads).
TEST_F(BlackHolePlayTest, TheAimLandsOnTheLaneWhereverTheViewLooks) {
  engine::Transform& view = player->Character()->transform();
  const engine::Transform& camera = Quorvex::QXBehaviour::cam()->qxCamera->transform();
  struct Case {
    const char* what;
    float pitch;
    AimRay::Landing landing;
    float ahead;  // horizontal distance from the eye; 0: not checked
  };
  const Case cases[] = {
      {"straight ahead", 0.0f, AimRay::Landing::AtReach, 12.0f},
      {"at the sky", -35.0f, AimRay::Landing::AtReach, 12.0f * std::cos(glm::radians(35.0f))},
      {"down at the lane", 12.0f, AimRay::Landing::Ground, 0.0f},
      {"at the nearest walker", 0.0f, AimRay::Landing::BelowEnemy, 0.0f},
  };
  const Quorvex::Enemy& walker = *walkers.front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.setLocalEulerAngles({c.pitch, 0.0f, 0.0f});
    frame();
    // The walker comes within the aim's reach; the eye turns with the body about the feet: aim
    // from where it is, twice to settle.
    for (int frames = 0; frames < 250 && c.landing == AimRay::Landing::BelowEnemy &&
                         glm::distance(walker.transform().position(), camera.position()) > 9.0f;
         ++frames)
      frame();
    for (int pass = 0; pass < 2 && c.landing == AimRay::Landing::BelowEnemy; ++pass) {
      const glm::vec3 to = walker.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) - camera.position();
      view.setLocalEulerAngles({glm::degrees(std::atan2(-to.y, glm::length(glm::vec2(to.x, to.z)))),
                                glm::degrees(std::atan2(to.x, to.z)), 0.0f});
      frame();
    }
    const glm::vec3 eye = camera.position();
    const auto aim = AimRay::Cast(world);
    ASSERT_TRUE(aim.has_value());
    EXPECT_EQ(aim->landing, c.landing);
    EXPECT_NEAR(aim->point.y, 0.0f, 0.05f) << "on the lane";
    EXPECT_NEAR(aim->normal.y, 1.0f, 1e-3f);
    const float ahead = glm::distance(glm::vec2(aim->point.x, aim->point.z), glm::vec2(eye.x, eye.z));
    if (c.ahead > 0.0f) {
      EXPECT_NEAR(ahead, c.ahead, 0.3f);
    }
    if (c.landing == AimRay::Landing::BelowEnemy) {
      const glm::vec3 feet = walker.transform().position();
      EXPECT_LT(glm::distance(glm::vec2(aim->point.x, aim->point.z), glm::vec2(feet.x, feet.z)), 0.6f);
    }
    if (c.landing == AimRay::Landing::Ground) {
      EXPECT_LT(ahead, 12.0f);
    }
  }
}

// Every kind of enemy the maps place walks on a kinematic body carried by its agent: the hole draws
// each in over the lane, archers and bombers that stand still included. On map 11 at home, so
// that no one walks by itself.
class BlackHoleVariantsTest : public QuorvexTest::SceneFixture {
 protected:
  void SetUp() override { boot(11); }
};

TEST_F(BlackHoleVariantsTest, EveryEnemyTemplateIsDrawnIntoTheHole) {
  const auto hole = engine::Resources::instance().loadTemplate("Templates/Skills/BlackHole0");
  ASSERT_NE(hole, nullptr);
  for (const char* kind :
       {"Walker", "Armoured", "Archer", "Bomber", "Sumo", "Boss", "Mounted", "CloneNinja"}) {
    SCOPED_TRACE(kind);
    const auto original =
        engine::Resources::instance().loadTemplate(std::string("Templates/Enemies/") + kind);
    ASSERT_NE(original, nullptr);
    engine::GameObject& enemy = world.instantiate(*original);
    enemy.transform().setPosition({4.0f, 0.0f, 4.0f});
    frame();
    const glm::vec3 start = enemy.transform().position();
    engine::GameObject& pull = world.instantiate(*hole);
    pull.transform().setPosition({-2.0f, 0.0f, 10.0f});
    const glm::vec3 centre = pull.transform().position();
    run(1.5f);
    EXPECT_LT(glm::distance(enemy.transform().position(), centre), glm::distance(start, centre) - 4.0f);
    world.destroy(pull);
    world.destroy(enemy);
    frame();
  }
}

}  // namespace
