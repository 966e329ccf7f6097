/*
 * Follows how a fighter picks, keeps, loses and swaps its target in a running game. The fixture
 * boots the services and the game, holds back the map request, and lets each test answer it with a
 * small map of its own through loadMap. Tests then set the game state, add a fighter outside the
 * step, advance time by whole frames and read the current target, the focus, the walking speed or
 * the lines of the in-memory trace. Order matters: the map is handed over before play starts, and
 * a fighter needs a frame before it has a target.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Cam.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Step.h"
#include "tests/support/GameScene.h"

namespace {

using Quorvex::AggroBehaviour;
using Quorvex::Enemy;
using Focus = AggroBehaviour::Focus;
using States = Quorvex::Game::States;

constexpr float kFrame = 1.0f / 50.0f;

// Hands the game the map the test built.
class HeldResources : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(HeldResources)

 public:
  MapLoaded pending;
  // Keeps the callback and does not call it, so no map arrives until loadMap does so. It stays
  // stored after a call, which lets a test hand over a second map.
  void LoadMap(MapLoaded onMapLoaded) override { pending = std::move(onMapLoaded); }
};

// The real game singletons and ninja, a one-step map whose enemies stand in a row 10 m ahead of the
// ninja, and a fighter of the test's own outside the step (as allies are) with its aggro.
class AggroTest : public ::testing::Test {
 protected:
  // The trace and the store are set before the services boot, so both are in place for whatever
  // the services record or read. The closing frame matters too: by its end the game must have
  // asked for its map, since loadMap calls the callback at once.
  void SetUp() override {
    engine::Trace::openMemory();
    engine::PreferenceStore::setCurrent(&store);
    ASSERT_TRUE(QuorvexTest::BootServices(world));
    world.addSystem(engine::FramePhase::Tweens, tweens);
    game = &QuorvexTest::AddGameWithMenus(world);
    world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
    resources = &world.createGameObject("ResourcesManager").addComponent<HeldResources>();
    player = &world.createGameObject("Player").addComponent<Quorvex::Player>();
    world.createGameObject("Cam").addComponent<Quorvex::Cam>();
    world.step(kFrame);
  }
  void TearDown() override {
    QuorvexTest::ShutDownServices(world);
    engine::Trace::close();
  }

  void run(float seconds) {
    for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) world.step(kFrame);
  }

  // With `armed`, the enemies walk with their agent and aggro, as the templates build them.
  void loadMap(int enemies, bool armed = false) {
    engine::GameObject& root = world.createGameObject("TestMap");
    engine::GameObject& container = world.createGameObject("Steps", &root.transform());
    engine::GameObject& stepObject = world.createGameObject("Step0", &container.transform());
    engine::GameObject& landing = world.createGameObject("Landing", &stepObject.transform());
    Quorvex::Step& step = stepObject.addComponent<Quorvex::Step>();
    step.startPos = &landing.transform();
    for (int k = 0; k < enemies; ++k) {
      engine::GameObject& foe = world.createGameObject("Enemy" + std::to_string(k), &stepObject.transform());
      foe.transform().setLocalPosition({4.0f * static_cast<float>(k), 0.0f, 10.0f});
      if (armed) foe.addComponent<engine::NavMeshAgent>().setSpeed(2.0f);
      foes.push_back(&foe.addComponent<Enemy>());
      if (armed) {
        foe.addComponent<Quorvex::AgentController>();
        foe.addComponent<AggroBehaviour>();
      }
    }
    Quorvex::Map& map = root.addComponent<Quorvex::Map>();
    resources->pending(&map);
    world.step(kFrame);
  }

  // A fighter outside the step, awake, at `at`.
  AggroBehaviour& fighter(Focus focus, bool suicideAtEnd, const glm::vec3& at) {
    engine::GameObject& o = world.createGameObject("Ally");
    o.transform().setPosition(at);
    o.addComponent<engine::NavMeshAgent>().setSpeed(2.0f);
    Enemy& enemy = o.addComponent<Enemy>();
    o.addComponent<Quorvex::AgentController>();
    AggroBehaviour& aggro = o.addComponent<AggroBehaviour>();
    aggro.focus = focus;
    aggro.suicideAtEnd = suicideAtEnd;
    enemy.isActive = true;
    return aggro;
  }

  // Lines of trace `event` that hold `fragment`.
  static int traced(const std::string& event, const std::string& fragment) {
    int n = 0;
    for (const std::string& line : engine::Trace::lines())
      if (line.find("\"" + event + "\"") != std::string::npos && line.find(fragment) != std::string::npos)
        ++n;
    return n;
  }

  // Looked up on each call because InitCharacter replaces the ninja; a stored pointer would go
  // stale.
  engine::Transform* ninja() const { return &player->Character()->transform(); }

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::TweenManager tweens;
  Quorvex::Game* game = nullptr;
  HeldResources* resources = nullptr;
  Quorvex::Player* player = nullptr;
  std::vector<Enemy*> foes;
};

TEST_F(AggroTest, ATargetIsChosenOnlyWhilePlayingForAnAwakeLivingEnemy) {
  struct Case {
    const char* name;
    States state;
    bool active;
    bool alive;
    bool targets;
  };
  const std::vector<Case> cases = {
      {"playing, awake and alive", States::Playing, true, true, true},
      {"at home", States::Home, true, true, false},
      {"asleep", States::Playing, false, true, false},
      {"dead", States::Playing, true, false, false},
  };
  loadMap(0);
  ASSERT_NE(player->Character(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at home lets the fighter pass its first frame without a target. The flags are set
    // after that frame, so whatever it does to them cannot blur the case.
    game->setState(States::Home);
    AggroBehaviour& aggro = fighter(Focus::Player, false, {30.0f, 0.0f, 30.0f});
    world.step(kFrame);  // the enemy's first frame
    ASSERT_EQ(aggro.GetCurrentTarget(), nullptr);
    aggro.enemy()->isActive = c.active;
    aggro.enemy()->isAlive = c.alive;
    game->setState(c.state);
    run(0.1f);
    EXPECT_EQ(aggro.GetCurrentTarget(), c.targets ? ninja() : nullptr);
    world.destroy(aggro.gameObject());
  }
}

TEST_F(AggroTest, AnAgentFocusedOnEnemiesChoosesTheClosestEverySecondAndAtOnceWhenItsTargetGoes) {
  loadMap(2);
  game->setState(States::Playing);
  run(0.1f);  // the step's enemies wake
  // From z 14 the first enemy is 4 m away and the second about 5.7 m, so the first is chosen.
  AggroBehaviour& ally = fighter(Focus::Enemies, false, {0.0f, 0.0f, 14.0f});
  world.step(kFrame);
  ASSERT_EQ(ally.GetCurrentTarget(), &foes[0]->transform());
  // Now the second enemy is half a metre away, but the choice is made once a second: at 0.9
  // seconds the old target still stands, at 1.1 it has changed.
  foes[1]->transform().setPosition({0.5f, 0.0f, 14.0f});
  run(0.9f);
  EXPECT_EQ(ally.GetCurrentTarget(), &foes[0]->transform());
  run(0.2f);
  EXPECT_EQ(ally.GetCurrentTarget(), &foes[1]->transform());
  world.destroy(foes[1]->gameObject());
  // Two frames, far less than the wait for the next regular choice, so the new target can come
  // only from the loss of the old one.
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_EQ(ally.GetCurrentTarget(), &foes[0]->transform());
}

TEST_F(AggroTest, AnAgentFocusedOnThePlayerKeepsItsTargetUntilItGoes) {
  loadMap(1);
  game->setState(States::Playing);
  run(0.1f);  // the step's enemies wake
  AggroBehaviour& foe = fighter(Focus::Player, false, {20.0f, 0.0f, 20.0f});
  world.step(kFrame);
  ASSERT_EQ(foe.GetCurrentTarget(), ninja());
  run(2.5f);
  EXPECT_EQ(foe.GetCurrentTarget(), ninja());
  // One trace line after 2.5 seconds shows that the target was chosen once, and not chosen again
  // each second as with the enemies focus.
  EXPECT_EQ(traced("aggro", "\"name\":\"Ally\""), 1);
  player->InitCharacter();  // the old ninja is removed at the end of the frame
  world.step(kFrame);
  world.step(kFrame);
  ASSERT_NE(player->Character(), nullptr);
  EXPECT_EQ(foe.GetCurrentTarget(), ninja());
}

TEST_F(AggroTest, WithNoEnemyLeftAnAllyThanksThePlayerOrTakesItselfAsTarget) {
  struct Case {
    bool suicideAtEnd;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.suicideAtEnd ? "suicide at end" : "thanks");
    loadMap(0);
    game->setState(States::Playing);
    AggroBehaviour& ally = fighter(Focus::Enemies, c.suicideAtEnd, {6.0f, 0.0f, 6.0f});
    // Long enough for the fighter to find that no enemy is left and to act on it, by stopping to
    // face the ninja or by turning on itself while still moving.
    run(0.6f);
    const auto* agent = ally.gameObject().getComponent<Quorvex::AgentController>();
    if (c.suicideAtEnd) {
      EXPECT_EQ(ally.GetCurrentTarget(), &ally.transform());
      EXPECT_GT(agent->GetSpeed(), 0.0f);
    } else {
      glm::vec3 toNinja = ninja()->position() - ally.transform().position();
      // The height is dropped because the ally turns on the level. A dot product above 0.999
      // allows an error of about 2.5 degrees.
      toNinja.y = 0.0f;
      EXPECT_GT(glm::dot(ally.transform().forward(), glm::normalize(toNinja)), 0.999f);
      EXPECT_NEAR(ally.transform().forward().y, 0.0f, 1e-4f);
      EXPECT_FLOAT_EQ(agent->GetSpeed(), 0.0f);
      run(1.5f);  // the choice runs on, the thanks are given once
      EXPECT_EQ(traced("aggro_self", "thanks"), 1);
    }
    // Removes this ally and leaves play, so the second pass starts from home with a new map and a
    // new ally.
    world.destroy(ally.gameObject());
    game->setState(States::Home);
    world.step(kFrame);
  }
}

// Traced in seconds: the first change runs from 0 to 1 and found Player, the second from 0.5 to
// 2.5 and found Enemies. At 1.1 the first restore has put back Player, although the second change
// is still running; at 2.6 the second has put back Enemies, where the fighter then stays.
TEST_F(AggroTest, OverlappingTimedFocusChangesEachRestoreTheFocusTheyFound) {
  loadMap(1);
  game->setState(States::Playing);
  run(0.1f);  // the step's enemies wake
  AggroBehaviour& charmed = fighter(Focus::Player, false, {0.0f, 0.0f, 14.0f});
  world.step(kFrame);
  ASSERT_EQ(charmed.GetCurrentTarget(), ninja());
  engine::GameObject& charm = world.createGameObject("Charm", &charmed.transform());
  charmed.enemy()->fxCharm = &charm;
  charmed.SetFocus(Focus::Enemies, 1.0f);  // found Player
  EXPECT_TRUE(charm.activeSelf());
  // No frame passes between the call and this check, so SetFocus itself must choose the new
  // target.
  EXPECT_EQ(charmed.GetCurrentTarget(), &foes[0]->transform());
  run(0.5f);
  charmed.SetFocus(Focus::Enemies, 2.0f);  // found Enemies
  run(0.6f);
  EXPECT_EQ(charmed.focus, Focus::Player);
  EXPECT_EQ(charmed.GetCurrentTarget(), ninja());
  // The first restore switches the effect off, even with the second change still under way.
  EXPECT_FALSE(charm.activeSelf());
  run(1.5f);
  EXPECT_EQ(charmed.focus, Focus::Enemies);
  EXPECT_EQ(charmed.GetCurrentTarget(), &foes[0]->transform());
}

TEST_F(AggroTest, FearSendsTheEnemiesAtATargetAwayFromTheNinjaFasterAndBackAtHimWhenItGoes) {
  loadMap(1, true);
  game->setState(States::Playing);
  run(0.1f);
  foes[0]->isActive = true;
  auto* aggro = foes[0]->gameObject().getComponent<AggroBehaviour>();
  const auto* agent = foes[0]->gameObject().getComponent<Quorvex::AgentController>();
  world.step(kFrame);
  ASSERT_EQ(aggro->GetCurrentTarget(), ninja());
  ASSERT_FLOAT_EQ(agent->GetSpeed(), 2.5f);
  player->Character()->FearEnemies();
  ASSERT_NE(aggro->GetCurrentTarget(), nullptr);
  EXPECT_EQ(aggro->GetCurrentTarget()->gameObject().name(), "FearTarget");
  const glm::vec3 away = aggro->GetCurrentTarget()->position() - foes[0]->transform().position();
  // The target lies 20 m further along the ninja's forward direction, measured from the enemy and
  // not from the ninja. Only that component is checked, so a sideways offset would pass.
  EXPECT_NEAR(glm::dot(away, ninja()->forward()), 20.0f, 1e-3f);
  // The quarter counts twice: the 2.5 already contains it, doubling gives 5, and SetSpeed raises
  // that to 6.25.
  EXPECT_FLOAT_EQ(agent->GetSpeed(),
                  1.25f * 2.0f * 2.5f);  // level 0: twice the speed, walked a quarter faster
  // By 5.1 seconds the fear must be over, with the target gone, the ninja chosen again and the
  // speed back at 2.5.
  run(5.1f);
  EXPECT_EQ(aggro->GetCurrentTarget(), ninja());
  EXPECT_FLOAT_EQ(agent->GetSpeed(), 2.5f);
}

}  // namespace
