/*
 * Covers the ultimate in a level of the real game: the actions its clip calls on the character
 * (shock wave, bug and sword packs, mutation), the gauge that unlocks it, and the menu state
 * around it. Most tests call a character action directly and inspect the scene; two others charge
 * the gauge with kills, click the button and let the whole clip play. Effects are checked through
 * the scene tree under the map and through counts of trace lines. Enemies are counted only as
 * direct children of a step, the running one above all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/MenuGame.h"
#include "game/ui/UltimateGauge.h"
#include "game/world/DestructibleObjet.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::Character;
using Quorvex::Enemy;
using Quorvex::UltimateGauge;
using States = Quorvex::Game::States;

// Enemies standing directly under `parent`.
std::vector<Enemy*> EnemiesUnder(const engine::Transform& parent) {
  std::vector<Enemy*> found;
  for (engine::Transform* child : parent.children()) {
    // Does not descend further, so an enemy nested below another object is left out of the list.
    if (Enemy* enemy = child->gameObject().getComponent<Enemy>()) found.push_back(enemy);
  }
  return found;
}

// Counts trace lines by plain text search. The quotes around the event keep "ultimate" from
// matching a longer event name, and an empty fragment accepts every line of the event.
std::size_t Traced(std::string_view event, std::string_view fragment) {
  const std::string mark = "\"ev\":\"" + std::string(event) + "\"";
  return static_cast<std::size_t>(std::count_if(
      engine::Trace::lines().begin(), engine::Trace::lines().end(), [&](const std::string& line) {
        return line.find(mark) != std::string::npos && line.find(fragment) != std::string::npos;
      }));
}

// A level of the real game being played, its first step awake.
class UltimateTest : public QuorvexTest::SceneFixture {
 protected:
  void SetUp() override {
    engine::Trace::openMemory();
    boot(3);
    game->setState(States::Playing);
    // Gives the first step time to wake; runningStep() is dereferenced by the helpers below and
    // must not be null.
    run(0.2f);
    ASSERT_NE(map().runningStep(), nullptr);
    // Three is what the gauge test needs for its kills. A fatal failure in SetUp also keeps the
    // test body from running.
    ASSERT_GE(EnemiesUnder(step().transform()).size(), 3u) << "the first step of the map has enemies";
  }
  void TearDown() override {
    SceneFixture::TearDown();
    engine::Trace::close();
  }

  Quorvex::Map& map() const { return *game->map(); }
  Quorvex::Step& step() const { return *map().runningStep(); }
  Quorvex::Player& ninja() const { return *Quorvex::QXBehaviour::player(); }
  Character& character() const { return *ninja().Character(); }
  Quorvex::MenuGame& overlay() const { return *game->menuGame; }
  UltimateGauge& gauge() const { return *overlay().gameObject().getComponent<UltimateGauge>(); }
  engine::Transform& bump() const { return *character().ultimateBump; }

  // The direct child of the map made by the last pack launch.
  engine::GameObject* packUnderMap(std::string_view name) const {
    for (engine::Transform* child : map().transform().children()) {
      // Matches part of the name and returns the first hit in child order, or null when no pack
      // was launched.
      if (child->gameObject().name().find(name) != std::string::npos) return &child->gameObject();
    }
    return nullptr;
  }

  // A hostage of the content placed at `position` under the running step.
  Quorvex::DestructibleObjet& placeHostage(const glm::vec3& position) {
    const auto hostage = engine::Resources::instance().loadTemplate("Templates/Props/Hostage");
    EXPECT_NE(hostage, nullptr);
    engine::GameObject& placed =
        world.instantiate(*hostage, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &step().transform());
    return *placed.getComponent<Quorvex::DestructibleObjet>();
  }

  // Kills `count` enemies of the running step, a frame apart.
  void kill(std::size_t count) {
    // The list is a copy taken before the first death, so enemies leaving the step do not disturb
    // the loop.
    std::vector<Enemy*> enemies = EnemiesUnder(step().transform());
    ASSERT_GE(enemies.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      enemies[i]->DieAndFracture(0.0f, Quorvex::SkillInfos::SkillType::None);
      // The frame lets the game notice this death before the next one.
      frame();
    }
  }

  void chargeGauge() {
    UltimateGauge* charged = overlay().gameObject().getComponent<UltimateGauge>();
    ASSERT_NE(charged, nullptr);
    // Two kills are enough after this, which leaves at least one enemy alive on the step for the
    // ultimate to act on.
    charged->killsNeeded = 2;
    kill(2);
    frame();
    ASSERT_EQ(charged->availability(), UltimateGauge::Availability::Ready);
  }
};

TEST_F(UltimateTest, TheShockWaveGrowsLinearlyToTenInHalfASecondThenVanishes) {
  EXPECT_FALSE(bump().gameObject().activeSelf()) << "off until the ultimate uses it";
  EXPECT_EQ(bump().localScale(), glm::vec3(0.0f));
  character().UltimateShockwave();
  EXPECT_TRUE(bump().gameObject().activeSelf());
  struct Sample {
    float at;
    float scale;
  };
  // Sample times count from the start of the wave, while run() takes a duration, so the time
  // already played is subtracted. For the second sample that is 0.25 - 0.1 = 0.15 s.
  float played = 0.0f;
  for (const Sample& s : {Sample{0.1f, 2.0f}, Sample{0.25f, 5.0f}, Sample{0.4f, 8.0f}}) {
    run(s.at - played);
    played = s.at;
    SCOPED_TRACE(s.at);
    // The wave grows by 20 units a second, so 0.1 s gives 2 and 0.4 s gives 8. The tolerance of
    // 0.45 stands for about 0.02 s of growth.
    EXPECT_NEAR(bump().localScale().x, s.scale, 0.45f);
    EXPECT_FLOAT_EQ(bump().localScale().x, bump().localScale().z);
    EXPECT_TRUE(bump().gameObject().activeSelf());
  }
  // Ends at 0.6 s, just past the half second of growth. Scale and active flag must both be reset,
  // ready for another wave.
  run(0.2f);
  EXPECT_EQ(bump().localScale(), glm::vec3(0.0f));
  EXPECT_FALSE(bump().gameObject().activeSelf());
}

TEST_F(UltimateTest, TheShockWaveLeavesItsFireRingInFrontOfTheCharacter) {
  character().UltimateShockwave();
  engine::GameObject* ring = nullptr;
  for (engine::Transform* child : character().transform().children()) {
    if (child->gameObject().name().find("SuperFireWave") != std::string::npos) ring = &child->gameObject();
  }
  ASSERT_NE(ring, nullptr);
  // A local position, so the ring lies two units along the character's own forward axis however it
  // is turned.
  EXPECT_EQ(ring->transform().localPosition(), glm::vec3(0.0f, 0.0f, 2.0f));
}

TEST_F(UltimateTest, EachPackStandsWhereItsLaunchSaysWithTheCharactersRotationUnderTheMap) {
  struct Case {
    const char* pack;
    // A pointer to the launching method lets both packs share the same checks.
    void (Character::*launch)();
    glm::vec3 offset;
  };
  const Case cases[] = {{"UltimateBugsPack", &Character::InvokeUltimateBugsStart, {0.0f, 3.0f, -2.0f}},
                        {"SwordsPack", &Character::InvokeUltimateSwordStart, {0.0f, 0.0f, 0.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack);
    // Position and rotation are read before the launch, so the pack is compared with where the
    // character stood at that moment.
    const glm::vec3 at = character().transform().position();
    const glm::quat turn = character().transform().rotation();
    (character().*c.launch)();
    engine::GameObject* pack = packUnderMap(c.pack);
    ASSERT_NE(pack, nullptr) << "a child of the map";
    const glm::vec3 placed = pack->transform().position();
    // The offset is added along the world axes: for the bugs, 3 up and 2 towards -z.
    EXPECT_NEAR(glm::distance(placed, at + c.offset), 0.0f, 1e-3f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped and 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(pack->transform().rotation(), turn)), 1.0f, 1e-4f);
  }
}

TEST_F(UltimateTest, TheSwordsOfThePackHoverThenDropAsSwordsDo) {
  character().InvokeUltimateSwordStart();
  engine::GameObject* pack = packUnderMap("SwordsPack");
  ASSERT_NE(pack, nullptr);
  ASSERT_GT(pack->transform().childCount(), 0u);
  engine::Transform& sword = pack->transform().child(0);
  const float start = sword.position().y;
  // Half a second falls inside the hovering phase; the later check comes 1.5 s after the launch,
  // beyond the second of shaking.
  run(0.5f);
  EXPECT_NEAR(sword.position().y, start, 0.05f) << "trembling in the air";
  run(1.0f);
  EXPECT_LT(sword.position().y, start - 1.0f) << "dropped after its second of shaking";
}

TEST_F(UltimateTest, TheMutationTakesEveryEnemyOfTheRunningStepAndNoOther) {
  std::vector<std::size_t> before;
  const engine::Transform& steps = map().transform().child(0);
  // One count per step in child order. The loop at the end uses the same index, which relies on
  // steps neither joining nor leaving in between.
  for (engine::Transform* other : steps.children()) before.push_back(EnemiesUnder(*other).size());
  const std::size_t onStep = EnemiesUnder(step().transform()).size();
  character().ActivateUltimateMutation();
  frame();
  EXPECT_TRUE(EnemiesUnder(step().transform()).empty());
  EXPECT_EQ(Traced("enemy_mutated", ""), onStep);
  // One summary line has to carry the total, besides the separate line for each mutated enemy.
  EXPECT_EQ(Traced("ultimate", "\"enemies\":" + std::to_string(onStep)), 1u);
  for (std::size_t i = 0; i < steps.childCount(); ++i) {
    // The running step has just lost its enemies, so its old count no longer applies.
    if (&steps.child(i) == &step().transform()) continue;
    EXPECT_EQ(EnemiesUnder(steps.child(i)).size(), before[i]) << "step " << i << " untouched";
  }
}

TEST_F(UltimateTest, TheMutationOnAStepWithoutEnemiesOnlyEndsTheBoostEightSecondsLater) {
  for (Enemy* enemy : EnemiesUnder(step().transform())) world.destroy(enemy->gameObject());
  frame();
  ASSERT_TRUE(EnemiesUnder(step().transform()).empty());
  engine::GameObject& boost = *character().fxBoostR;
  // Switched on by hand, because the mutation is called without the rest of the ultimate and the
  // test only watches it being turned off.
  boost.setActive(true);
  character().ActivateUltimateMutation();
  EXPECT_EQ(Traced("enemy_mutated", ""), 0u);
  // The checks at 7.8 s and 8.2 s enclose the eight seconds.
  run(7.8f);
  EXPECT_TRUE(boost.activeSelf());
  run(0.4f);
  EXPECT_FALSE(boost.activeSelf());
}

// Follows the menu through three moments: right after the click the flame is on and the normal
// signs are hidden, 0.3 s later the clip has opened the ultimate's own signs, and after 3.3 s
// everything is back as before.
TEST_F(UltimateTest, TheButtonStartsTheUltimateAndItsClipEndsItWithTheSignsBack) {
  chargeGauge();
  Quorvex::MenuGame& menu = overlay();
  click(menu.bUltimate.get());
  EXPECT_TRUE(menu.activeUltimate());
  EXPECT_TRUE(menu.ultimateFlame->activeSelf());
  EXPECT_FALSE(menu.iPanel->activeSelf());
  EXPECT_EQ(ninja().currentSkill, "Ultimate");
  run(0.3f);
  EXPECT_TRUE(menu.iPanelUltimate->activeSelf()) << "the clip opened the panel of ultimate signs";
  run(3.0f);
  // Each action must be traced exactly once, so a clip that skips one or fires it twice fails.
  for (const char* action : {"shockwave", "UltimateBugsPack", "SwordsPack", "mutation"}) {
    EXPECT_EQ(Traced("ultimate", action), 1u) << action;
  }
  EXPECT_FALSE(menu.activeUltimate());
  EXPECT_FALSE(menu.iPanelUltimate->activeSelf());
  EXPECT_FALSE(menu.ultimateFlame->activeSelf());
  EXPECT_TRUE(menu.iPanel->activeSelf());
  EXPECT_FALSE(ninja().skillInCooldown);
  EXPECT_EQ(ninja().currentSkill, "");
}

TEST_F(UltimateTest, TheUltimateSignsShakeTheHandsAndTheirWordDoesNotCutTheUltimateShort) {
  chargeGauge();
  click(overlay().bUltimate.get());
  run(0.2f);
  // Baseline taken before the signs are pressed, so that shakes from charging and starting are not
  // credited to them.
  const std::size_t shakes = Traced("camera_shake", "");
  std::vector<engine::Button*> signs;
  for (engine::Transform* sign : overlay().iPanelUltimate->transform().child(0).children())
    signs.push_back(sign->gameObject().getComponent<engine::Button>());
  ASSERT_EQ(signs.size(), 3u);
  for (engine::Button* sign : signs) click(sign);
  EXPECT_EQ(ninja().skillName, "EFG");
  // At least one shake per sign; more are accepted, since other effects may shake the camera
  // meanwhile.
  EXPECT_GE(Traced("camera_shake", ""), shakes + 3);
  run(3.0f);
  // The word EFG is entered while the ultimate runs and must not be judged as a failed skill,
  // which would end the clip before its mutation.
  EXPECT_EQ(Traced("skill_fail", ""), 0u);
  EXPECT_EQ(Traced("ultimate", "mutation"), 1u) << "the clip played to its end";
  EXPECT_FALSE(overlay().activeUltimate());
  EXPECT_FALSE(ninja().skillInCooldown);
  EXPECT_EQ(ninja().skillName, "");
}

TEST_F(UltimateTest, NothingTheUltimateMakesBreaksAHostage) {
  const glm::vec3 at = character().transform().position();
  const glm::vec3 forward = character().transform().forward();
  // One hostage inside the shock wave, one under the first sword of the pack.
  Quorvex::DestructibleObjet& near = placeHostage(at + 2.0f * forward);
  character().InvokeUltimateSwordStart();
  engine::GameObject* pack = packUnderMap("SwordsPack");
  ASSERT_NE(pack, nullptr);
  engine::Transform& sword = pack->transform().child(0);
  Quorvex::DestructibleObjet& under = placeHostage({sword.position().x, at.y - 0.5f, sword.position().z});
  run(0.1f);
  // The hostage's position is read after a short run, and the sword is then moved exactly above
  // it, keeping its own height. This happens within the sword's second of hovering, so it will
  // fall straight onto the hostage.
  const glm::vec3 standing = under.transform().position();
  sword.setPosition({standing.x, sword.position().y, standing.z});
  character().UltimateShockwave();
  character().InvokeUltimateBugsStart();
  // Covers the half second of the wave as well as the fall of the swords, so both hostages have
  // been through the danger by the time they are checked.
  run(4.0f);
  EXPECT_FALSE(near.broken());
  EXPECT_FALSE(under.broken());
  EXPECT_NE(game->state(), States::Lose);
}

// Walks one gauge through its states with three kills needed. Two kills fill it to 2/3, the third
// completes it but leaves it Waiting while a jutsu runs, the end of the jutsu makes it Ready, and
// the click makes it Spent. Leaving for Home and playing again starts it over at Charging with no
// kills.
TEST_F(UltimateTest, TheGaugeFillsWithKillsUnlocksOncePerLevelAndWaitsForARunningJutsu) {
  UltimateGauge& g = gauge();
  engine::Button& button = *overlay().bUltimate;
  EXPECT_TRUE(button.gameObject().activeInHierarchy());
  EXPECT_FALSE(button.interactable());
  EXPECT_EQ(g.availability(), UltimateGauge::Availability::Charging);
  g.killsNeeded = 3;
  // An enemy joining the step is no kill.
  world.instantiate(EnemiesUnder(step().transform())[0]->gameObject(), &step().transform());
  run(0.1f);
  EXPECT_EQ(g.kills(), 0);
  kill(2);
  EXPECT_EQ(g.kills(), 2);
  EXPECT_NEAR(g.iCharge->fillAmount, 2.0f / 3.0f, 1e-4f);
  EXPECT_FALSE(button.interactable());
  // Set before the last kill, so the gauge becomes full while a skill is in progress and never
  // passes through Ready first.
  ninja().skillInCooldown = true;
  kill(1);
  EXPECT_EQ(g.availability(), UltimateGauge::Availability::Waiting) << "a jutsu is under way";
  EXPECT_FALSE(button.interactable());
  ninja().skillInCooldown = false;
  frame();
  EXPECT_EQ(g.availability(), UltimateGauge::Availability::Ready);
  EXPECT_TRUE(button.interactable());
  EXPECT_FLOAT_EQ(g.iCharge->fillAmount, 1.0f);
  click(&button);
  EXPECT_EQ(g.availability(), UltimateGauge::Availability::Spent);
  EXPECT_FALSE(button.gameObject().activeInHierarchy()) << "once per level";
  // The ultimate clicked above is still running here, which makes this a check of leaving in the
  // middle of it.
  game->setState(States::Home);
  EXPECT_FALSE(overlay().activeUltimate()) << "leaving the level ends the ultimate";
  game->setState(States::Playing);
  frame();
  EXPECT_EQ(g.availability(), UltimateGauge::Availability::Charging);
  EXPECT_EQ(g.kills(), 0);
  EXPECT_TRUE(button.gameObject().activeInHierarchy());
  // The button is visible again in the new level but locked, since its gauge is empty.
  EXPECT_FALSE(button.interactable());
}

}  // namespace
