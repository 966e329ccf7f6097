/*
 * Plays whole fights in which a fighter let out of a cage or called from a tomb kills a walker of
 * the first step. SetUp builds the step and the walker; a test then places its prop, hands over
 * the map, starts play and runs on. Results come from the kill lines in the trace and from the
 * reference to the walker, which reads null once it is gone. The cage's fighters must survive the
 * fight, while the tomb's must end itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "game/core/Game.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/world/Cage.h"
#include "game/world/Step.h"
#include "tests/game/enemies/CloneFixture.h"

namespace {

using Quorvex::Enemy;

// A walker of the first step standing 1.5 m in front of the left fighter of a cage placed 8 m
// ahead of the ninja, outside the step as maps place cages.
class FriendTest : public QuorvexTest::CloneFixture {
 protected:
  static constexpr glm::vec3 kCageSpot{0.0f, 0.0f, 8.0f};
  static constexpr glm::vec3 kVictimSpot{-0.55f, 0.0f, 9.5f};

  void SetUp() override {
    CloneFixture::SetUp();
    buildSteps(1);
    victim = place("Templates/Enemies/Walker", &steps[0]->transform(), kVictimSpot).getComponent<Enemy>();
    ASSERT_NE(victim.get(), nullptr);
  }

  // Lines of the kills aimed at the walker.
  static std::size_t killsOfVictim() { return traced("enemy_killing", "\"target\":\"Walker\"").size(); }

  // A reference and not a plain pointer, because the walker is destroyed during the tests and they
  // check for null afterwards.
  engine::Ref<Enemy> victim;
};

TEST_F(FriendTest, ACagesFreedFightersKillTheStepsEnemyOnlyOnceTheCageIsOpen) {
  engine::GameObject& cageObject = place("Templates/Props/Cage", nullptr, kCageSpot);
  auto* cage = cageObject.getComponent<Quorvex::Cage>();
  ASSERT_NE(cage, nullptr);
  handOverMap();
  play();
  // Two seconds of play with the cage shut give the baseline: the same walker in the same place
  // must live until OpenCage.
  run(2.0f);
  EXPECT_EQ(killsOfVictim(), 0u) << "caged fighters do not fight";
  EXPECT_NE(victim.get(), nullptr);
  cage->OpenCage();
  run(4.0f);
  EXPECT_GE(killsOfVictim(), 1u);
  EXPECT_EQ(victim.get(), nullptr) << "killed by the fighters";
  for (const auto& fighter : cage->allies()) {
    ASSERT_NE(fighter.ally.get(), nullptr);
    const Quorvex::AggroBehaviour* aggro = fighter.ally->aggroBehaviour();
    ASSERT_NE(aggro, nullptr) << "a fighter chooses its targets";
    EXPECT_EQ(aggro->focus, Quorvex::AggroBehaviour::Focus::Enemies);
    EXPECT_TRUE(fighter.ally->isAlive) << "a freed fighter stays once the fight is over";
  }
}

TEST_F(FriendTest, TheTombsFighterKillsTheStepsEnemyThenCrumbles) {
  // Works out to (-0.55, -1, 8): one metre below the ground and 1.5 m from the walker along z,
  // level with where the cage stands in the other test.
  place("Templates/Props/Tomb", nullptr, kVictimSpot + glm::vec3(0.0f, -1.0f, -1.5f));
  handOverMap();
  play();
  run(2.0f);
  const auto summons = traced("tomb_summon", "\"summoned\":1");
  ASSERT_EQ(summons.size(), 1u) << "the tomb finds its fighter by name";
  run(2.0f);
  EXPECT_EQ(traced("enemy_killing", "\"name\":\"EnemyEdoTensei\",\"target\":\"Walker\"").size(), 1u);
  EXPECT_EQ(victim.get(), nullptr);
  // Time for the fighter to find no enemy left, turn on itself and be removed.
  run(2.0f);
  EXPECT_EQ(traced("enemy_killing", "\"name\":\"EnemyEdoTensei\",\"target\":\"EnemyEdoTensei\"").size(), 1u)
      << "with no enemy left it takes itself as target";
  for (engine::Transform* child : game->trash->children())
    EXPECT_NE(child->gameObject().name(), "EnemyEdoTensei") << "gone once the fight is over";
}

}  // namespace
