#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/MenuHome.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/SceneFixture.h"

namespace {

constexpr int kEnemyLayer = 8;

// What a jutsu is seen to do while its clip plays: a projectile launched under its skill name, its
// power child switched on, or a trace event of a step-wide operation.
enum class Launch { Projectile, Power, Event };

struct Jutsu {
  const char* skill;
  const char* word;
  int power;
  Launch launch;
  const char* evidence;  // the projectile name, or the trace event (with its leading fields)
};

// The combo table's rows: word, power id, and what each jutsu launches.
constexpr std::array<Jutsu, 23> kJutsu{{
    {"FireBall", "ABC", 1, Launch::Projectile, "FireBall"},
    {"Laser", "CBA", 2, Launch::Power, ""},
    {"Paralysis", "ACB", 3, Launch::Event, R"("ev":"paralysis")"},
    {"Pistols", "BAC", 4, Launch::Projectile, "Pistols"},
    {"Mutation", "CAB", 5, Launch::Power, ""},
    {"InvokeBugs", "BCA", 6, Launch::Projectile, "InvokeBugs"},
    {"InvokeBugQueen", "BDA", 7, Launch::Event, R"("ev":"summon","name":"InvokeBugQueen")"},
    {"ShootingBalls", "ABD", 8, Launch::Projectile, "ShootingBalls"},
    {"Shurikens", "ADB", 9, Launch::Projectile, "Shurikens"},
    {"Resizer", "DCB", 10, Launch::Event, R"("ev":"resizing")"},
    {"Tornado", "DBA", 11, Launch::Projectile, "Tornado"},
    {"FirePunch", "BCD", 12, Launch::Power, ""},
    {"BallRaiton", "BDC", 13, Launch::Projectile, "BallRaiton"},
    {"BlackHole", "DAC", 7, Launch::Projectile, "BlackHole"},
    {"BubbleBlast", "CDA", 14, Launch::Projectile, "BubbleBlast"},
    {"Katana", "ACD", 15, Launch::Projectile, "Katana"},
    {"Charm", "CDB", 16, Launch::Power, ""},
    {"LineBumper", "DCA", 17, Launch::Projectile, "LineBumper"},
    {"DarkHands", "DAB", 18, Launch::Power, ""},
    {"KunaiRain", "CBD", 19, Launch::Projectile, "KunaiRain"},
    {"Hydrocanon", "ADC", 21, Launch::Power, ""},
    {"Boost", "BAD", 22, Launch::Event, R"("ev":"boost","on":true)"},
    {"Fear", "DBC", 20, Launch::Event, R"("ev":"fear")"},
}};

std::size_t Count(const std::vector<std::string>& lines, std::size_t from, const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                    [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

std::string ProjectileLine(const std::string& name) {
  return R"("ev":"projectile","name":")" + name + "\"";
}

// The real game scene on map 1, playing on its first step, with a wall on the enemy layer 12 m in
// front of the ninja for the aim ray and the projectiles to meet.
class JutsuTest : public QuorvexTest::SceneFixture {
 protected:
  void SetUp() override {
    engine::Trace::openMemory();
    boot(1);
    click(game->menuHome->bPlay.get());
    ASSERT_EQ(game->state(), Quorvex::Game::States::Playing);
    // A step ends once only its landing is left: this keeps the ninja on the first step, facing
    // the target, when the jutsus have cleared the map's own enemies.
    ASSERT_NE(game->map(), nullptr);
    ASSERT_NE(game->map()->runningStep(), nullptr);
    world.createGameObject("Hold", &game->map()->runningStep()->transform());
    engine::GameObject& target = world.createGameObject("Target");
    target.setLayer(kEnemyLayer);
    target.transform().setPosition({0.0f, 1.5f, 12.5f});
    target.addComponent<engine::BoxCollider>().setSize({8.0f, 3.0f, 1.0f});
    frame();
    player = Quorvex::QXBehaviour::player();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->Character(), nullptr);
  }
  void TearDown() override {
    SceneFixture::TearDown();
    engine::Trace::close();
  }

  const std::vector<std::string>& trace() const { return engine::Trace::lines(); }
  engine::Animator& animator() const { return *player->Character()->animator(); }

  // Whether a copy of power `id` under the character is switched on.
  bool PowerOn(int id) const {
    const std::string name = "Power" + std::to_string(id);
    const engine::Transform& body = player->Character()->transform();
    for (std::size_t i = 0; i < body.childCount(); ++i) {
      const engine::GameObject& child = body.child(i).gameObject();
      if (child.name() == name && child.activeSelf()) return true;
    }
    return false;
  }

  Quorvex::Player* player = nullptr;
};

// Plays every jutsu at every level through its word, as the sign buttons would spell it, and
// follows its clip: it launches what the skill names before the input unlocks, the unlock comes
// from the reset call of that very level, and a higher level holds the input longer.
TEST_F(JutsuTest, EveryJutsuLaunchesItsSkillAndUnlocksLaterAtHigherLevels) {
  for (const Jutsu& jutsu : kJutsu) {
    float previousUnlock = 0.0f;
    for (int level = 0; level <= 2; ++level) {
      SCOPED_TRACE(std::string(jutsu.skill) + " at level " + std::to_string(level));
      data().SetSkillLevel(jutsu.skill, level);
      const std::size_t from = trace().size();
      player->skillName = jutsu.word;
      bool launched = false;
      bool launchedBeforeUnlock = false;
      float unlockTime = -1.0f;
      for (int frames = 0; frames < 250 && unlockTime < 0.0f; ++frames) {
        frame();
        const bool playing = animator().currentState() == jutsu.skill;
        switch (jutsu.launch) {
          case Launch::Projectile:
            launched = Count(trace(), from, ProjectileLine(jutsu.evidence)) > 0;
            break;
          case Launch::Event:
            launched = Count(trace(), from, jutsu.evidence) > 0;
            break;
          case Launch::Power:
            launched = launched || (playing && PowerOn(jutsu.power));
            break;
        }
        if (!player->skillInCooldown) {
          launchedBeforeUnlock = launched;
          unlockTime = playing ? animator().stateTime() : -1.0f;
          break;
        }
      }
      EXPECT_TRUE(launchedBeforeUnlock);
      ASSERT_GT(unlockTime, 0.0f) << "the input stayed locked or unlocked outside the jutsu's clip";
      EXPECT_EQ(Count(trace(), from,
                      R"("ev":"unlock","skill":")" + std::string(jutsu.skill) + R"(","level":)" +
                          std::to_string(level) + R"(,"result":"unlocked")"),
                1u);
      EXPECT_GT(unlockTime, previousUnlock);
      previousUnlock = unlockTime;
      EXPECT_EQ(player->skillName, "");
      run(0.2f);
      EXPECT_EQ(animator().currentState(), "Idle");
      EXPECT_FALSE(PowerOn(jutsu.power)) << "the idle pose leaves no power switched on";
    }
  }
}

// Launch details the table above cannot show: the laser's ball only at its top level, the
// shuriken fan and the queen count by level, the water cannon's beams of the level.
TEST_F(JutsuTest, LevelsChangeWhatTheClipsLaunch) {
  struct Case {
    const char* skill;
    const char* word;
    int level;
    std::string line;
    std::size_t count;
  };
  const std::vector<Case> cases{
      {"Laser", "CBA", 1, ProjectileLine("Laser"), 0},
      {"Laser", "CBA", 2, ProjectileLine("Laser"), 1},
      {"Shurikens", "ADB", 0, ProjectileLine("Shurikens"), 1},
      {"Shurikens", "ADB", 2, ProjectileLine("Shurikens"), 5},
      {"Pistols", "BAC", 1, ProjectileLine("Pistols"), 3},
      {"Katana", "ACD", 0, ProjectileLine("Katana"), 3},
      {"LineBumper", "DCA", 2, ProjectileLine("LineBumper"), 9},
      {"InvokeBugQueen", "BDA", 2, R"("ev":"summon","name":"InvokeBugQueen")", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skill) + " at level " + std::to_string(c.level));
    data().SetSkillLevel(c.skill, c.level);
    const std::size_t from = trace().size();
    player->skillName = c.word;
    for (int frames = 0; frames < 5 && !player->skillInCooldown; ++frames) frame();
    for (int frames = 0; frames < 250 && player->skillInCooldown; ++frames) frame();
    ASSERT_FALSE(player->skillInCooldown);
    EXPECT_EQ(Count(trace(), from, c.line), c.count);
    run(0.2f);
  }
}

TEST_F(JutsuTest, TheWaterCannonSwitchesOnTheBeamsOfItsLevel) {
  for (int level = 0; level <= 2; ++level) {
    SCOPED_TRACE(level);
    data().SetSkillLevel("Hydrocanon", level);
    player->skillName = "ADC";
    for (int frames = 0; frames < 60 && animator().currentState() != "Hydrocanon"; ++frames) frame();
    run(0.6f);
    const engine::Transform* lasers = nullptr;
    const engine::Transform& body = player->Character()->transform();
    for (std::size_t i = body.childCount(); i-- > 0 && lasers == nullptr;) {
      if (body.child(i).gameObject().name() == "Power21") lasers = body.child(i).find("Lasers");
    }
    ASSERT_NE(lasers, nullptr);
    EXPECT_TRUE(lasers->gameObject().activeInHierarchy());
    EXPECT_EQ(lasers->childCount(), static_cast<std::size_t>(level + 1)) << "one jet per level";
    for (int frames = 0; frames < 250 && player->skillInCooldown; ++frames) frame();
    run(0.2f);
  }
}

// Every skin's animator runs the ninja controller: each event names an operation its object
// declares with the right argument, and each animated path exists (power copies come later).
TEST_F(JutsuTest, EverySkinRunsEveryClipsEventsAndPaths) {
  engine::AnimatorCheck::Options options;
  options.createdAtRunTime.push_back("Power");
  for (int i = 1; i <= 22; ++i) options.createdAtRunTime.push_back("Power" + std::to_string(i));
  // The chains of the special skills, placed under the character by each launch.
  options.createdAtRunTime.push_back("Skill4");
  const Quorvex::ResourcesManager* resources = Quorvex::QXBehaviour::resourcesManager();
  ASSERT_NE(resources, nullptr);
  for (const Quorvex::Character* skin : resources->characters()) {
    SCOPED_TRACE(skin->label);
    for (const engine::ContentError& fault : engine::AnimatorCheck::check(skin->gameObject(), options))
      ADD_FAILURE() << fault.toString();
  }
}

// Taps A, B and C on the real buttons: 0.5 s later the fire ball flies, meets the wall in front,
// and the fire ball's clip unlocks the input.
TEST_F(JutsuTest, SignsABCLaunchAFireBallThatHitsWhatIsInFront) {
  for (const char* name : {"SignA", "SignB", "SignC"}) {
    engine::GameObject* sign = world.find(name);
    ASSERT_NE(sign, nullptr) << name;
    click(sign->getComponent<engine::Button>());
    frame();
  }
  EXPECT_EQ(player->skillName, "ABC");
  frame();
  ASSERT_TRUE(player->skillInCooldown);
  const std::size_t cast = trace().size();
  run(0.46f);
  EXPECT_EQ(Count(trace(), cast, R"("ev":"jutsu","skill":"FireBall")"), 0u) << "not before 0.5 s";
  run(0.06f);
  EXPECT_EQ(Count(trace(), cast, R"("ev":"jutsu","skill":"FireBall")"), 1u);

  bool hit = false;
  bool unlocked = false;
  for (int frames = 0; frames < 100 && !(hit && unlocked); ++frames) {
    frame();
    hit = Count(trace(), cast, R"("ev":"trigger_enter","a":"FireBall0","b":"Target")") +
              Count(trace(), cast, R"("ev":"trigger_enter","a":"Target","b":"FireBall0")") >
          0;
    if (!player->skillInCooldown && !unlocked) {
      unlocked = true;
      EXPECT_EQ(Count(trace(), cast, ProjectileLine("FireBall")), 1u) << "launched before the unlock";
      EXPECT_EQ(Count(trace(), cast, R"("ev":"unlock","skill":"FireBall","level":0,"result":"unlocked")"),
                1u);
    }
  }
  EXPECT_TRUE(hit) << "the fire ball reached the wall 12 m ahead";
  EXPECT_TRUE(unlocked);
  EXPECT_EQ(player->skillName, "");
}

}  // namespace
