/*
 * Summons monkeys, a mosquito and ground animals through the player of a booted level, then checks
 * where they appear and how they behave over time. Each test calls a Create method and picks up
 * the results among the children of the game's trash. Simulated time advances through run and
 * frame, so the gang tests count cumulative seconds against a cycle of a 2 s half turn and a 1 s
 * pause. Where monkeys must be followed across frames they are held as engine::Ref, which turns
 * false once its object is removed.
 */
#include <gtest/gtest.h>

#include <array>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/PositionConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/allies/AnimalBehaviour.h"
#include "game/allies/MonkeyBehaviour.h"
#include "game/allies/Moskito.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::MonkeyBehaviour;
using States = Quorvex::Game::States;

// The first step of a level being played, with the ninja's monkey slots of the scene.
class PlayerSummonsTest : public QuorvexTest::SceneFixture {
 protected:
  // The spots and the slot count are checked here because the tests index three slots directly;
  // with fewer, spots().child(i) would have nothing to return.
  void SetUp() override {
    boot(1);
    game->setState(States::Playing);
    run(0.2f);
    ASSERT_NE(ninja().monkeySpots.get(), nullptr);
    ASSERT_EQ(spots().childCount(), 3u);
    ASSERT_EQ(ninja().monkeySlotCount(), 3u);
  }

  Quorvex::Player& ninja() const { return *Quorvex::QXBehaviour::player(); }
  Quorvex::Character& character() const { return *ninja().Character(); }
  engine::Transform& spots() const { return *ninja().monkeySpots; }

  // The allies of `Type` under the game's trash, in creation order.
  template <class Type>
  std::vector<Type*> alliesInTrash() const {
    // Looks at direct children alone, and the pointers it returns are raw: wrap them in a Ref
    // before running frames that may remove an ally.
    std::vector<Type*> found;
    for (engine::Transform* child : game->trash->children()) {
      if (Type* ally = child->gameObject().getComponent<Type>()) found.push_back(ally);
    }
    return found;
  }
  static engine::Animator& animatorOf(const MonkeyBehaviour& monkey) {
    return *monkey.gameObject().getComponentInChildren<engine::Animator>(true);
  }
  // Clears both flags so that a later true can only have been set since this call. Monkeys already
  // gone are skipped, which lets a test pass its whole list after destroying one.
  static void calmDown(const std::vector<engine::Ref<MonkeyBehaviour>>& monkeys) {
    for (const engine::Ref<MonkeyBehaviour>& monkey : monkeys) {
      if (MonkeyBehaviour* m = monkey.get()) {
        animatorOf(*m).setBool("Moving", false);
        animatorOf(*m).setBool("Shoot", false);
      }
    }
  }
  // Dereferences the Ref unchecked, as shooting does too, so ask only about a monkey still in the
  // world.
  static bool moving(const engine::Ref<MonkeyBehaviour>& monkey) {
    return animatorOf(*monkey).getBool("Moving");
  }
  static bool shooting(const engine::Ref<MonkeyBehaviour>& monkey) {
    return animatorOf(*monkey).getBool("Shoot");
  }
};

TEST_F(PlayerSummonsTest, TheGangTurnsHalfwayShootsAndStopsForGoodOnceAMonkeyIsGone) {
  const glm::vec3 facingBefore = spots().forward();
  std::array<glm::vec3, 3> slots{};
  // The slots are children of the turning spots, so their world positions are saved before the
  // gang starts to move them.
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = spots().child(i).position();
  ninja().CreateMonkeyGang();

  const std::vector<MonkeyBehaviour*> created = alliesInTrash<MonkeyBehaviour>();
  ASSERT_EQ(created.size(), 3u);
  std::vector<engine::Ref<MonkeyBehaviour>> monkeys(created.begin(), created.end());
  for (std::size_t i = 0; i < created.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(created[i]->spot(), &spots().child(i));
    const glm::vec3 at = created[i]->transform().position();
    // Its navigation agent settles it onto the walkable surface beneath the slot.
    EXPECT_LT(glm::distance(at, slots[i]), 0.25f) << "created at its slot";
    EXPECT_TRUE(moving(monkeys[i])) << "launched";
  }

  // The dot product of the two facings is the cosine of the angle turned: 90 degrees gives 0 and
  // 180 degrees gives -1.
  run(1.0f);
  EXPECT_NEAR(glm::dot(spots().forward(), facingBefore), 0.0f, 0.05f) << "a quarter turn after 1 s: linear";
  run(1.3f);
  EXPECT_NEAR(glm::dot(spots().forward(), facingBefore), -1.0f, 1e-3f) << "half a turn after 2 s";
  for (const auto& monkey : monkeys) EXPECT_TRUE(shooting(monkey)) << "all shoot when the turn ends";

  // The middle monkey goes, leaving one before the gap and one after it, so the checks can tell a
  // cycle that stops at the gap from one that skips over it.
  world.destroy(monkeys[1]->gameObject());
  frame();
  ASSERT_FALSE(monkeys[1]);
  calmDown(monkeys);
  const glm::vec3 facingStopped = spots().forward();
  // About 3.2 s have now passed since the gang was created, just beyond the 3 s at which the
  // second cycle begins.
  run(0.9f);
  EXPECT_TRUE(moving(monkeys[0])) << "the next cycle launches the first monkey";
  EXPECT_FALSE(moving(monkeys[2])) << "and stops at the gone second one";
  // Six more seconds would hold two whole cycles, so a gang that still turned would have had time
  // to show it.
  run(6.0f);
  EXPECT_NEAR(glm::dot(spots().forward(), facingStopped), 1.0f, 1e-5f) << "no turn ever again";
  EXPECT_FALSE(moving(monkeys[2]));

  // The first monkey was launched again above, so its flags are cleared once more; the Shoot flag
  // seen next then comes from the refresh.
  calmDown(monkeys);
  ninja().RefreshMonkeys();
  run(0.3f);
  EXPECT_TRUE(shooting(monkeys[0]));
  EXPECT_FALSE(shooting(monkeys[2])) << "refreshing stops at the first monkey gone too";
}

TEST_F(PlayerSummonsTest, ANewGangDoesNotRunTwoCyclesAtOnce) {
  ninja().CreateMonkeyGang();
  run(0.5f);
  for (engine::Transform* child : game->trash->children()) {
    if (child->gameObject().getComponent<MonkeyBehaviour>() != nullptr) world.destroy(child->gameObject());
  }
  frame();
  // The first gang has already turned the spots part of the way, so the facing is read again here
  // as the start of the new gang's own half turn.
  const glm::vec3 facing = spots().forward();
  ninja().CreateMonkeyGang();
  // The first gang's cycle was halfway through its turn: had it gone on with the new monkeys, its
  // next turn would start 3 s after the first gang was created, in the new gang's pause.
  run(2.2f);
  EXPECT_NEAR(glm::dot(spots().forward(), facing), -1.0f, 1e-2f) << "half a turn in 2 s";
  // Now 2.8 s into the new gang and about 3.3 s after the first. A surviving first cycle would
  // have turned for some 0.3 s, close to 30 degrees, moving the dot product to about -0.87, far
  // outside the tolerance. The new gang's own next turn is not due until 3 s.
  run(0.6f);
  EXPECT_NEAR(glm::dot(spots().forward(), facing), -1.0f, 1e-2f) << "still in the new gang's pause";
}

TEST_F(PlayerSummonsTest, TheMonkeySpotsStayOnTheLiveCharacterAndTakeTheGangToTheNextStep) {
  data().SetCharacter("skin2");
  ninja().InitCharacter();  // a skin change replaces the character
  frame();
  const engine::PositionConstraint* constraint = ninja().monkeySpotsConstraint.get();
  ASSERT_NE(constraint, nullptr);
  ASSERT_FALSE(constraint->sources.empty());
  EXPECT_EQ(constraint->sources[0].get(), &character().transform());
  EXPECT_TRUE(spots().gameObject().activeInHierarchy());

  ninja().CreateMonkeyGang();
  const std::vector<MonkeyBehaviour*> gang = alliesInTrash<MonkeyBehaviour>();
  ASSERT_EQ(gang.size(), 3u);
  const std::vector<engine::Ref<MonkeyBehaviour>> monkeys(gang.begin(), gang.end());
  Quorvex::Map& map = *game->map();
  // Emptying the running step of enemies is what makes the map move on; after two frames its step
  // index has gone from 0 to 1.
  for (Quorvex::Enemy* foe : map.runningStep()->GetEnemies()) world.destroy(foe->gameObject());
  frame();
  frame();
  ASSERT_EQ(map.actualStep(), 1);
  // Read only after the index has changed, so this is the step being jumped to and its startPos is
  // the landing point.
  const Quorvex::Step& next = *map.runningStep();
  const glm::vec3 landing = next.startPos->position();
  run(1.5f);
  // Checked on every frame of the jump, because spots that trailed the character by one frame
  // would still end up at the right place.
  for (float t = 0.0f; t < next.jumpDuration; t += kFrame) {
    frame();
    ASSERT_LT(glm::distance(spots().position(), character().transform().position()), 1e-4f)
        << "the spots leave with the ninja, " << t << " s into the jump";
  }
  ASSERT_LT(glm::distance(character().transform().position(), landing), 1e-3f);
  // Gives the monkeys time to catch up; the 4 unit margin below leaves room for slots that lie
  // around the ninja, not on it.
  run(4.0f);
  for (std::size_t i = 0; i < monkeys.size(); ++i) {
    ASSERT_TRUE(monkeys[i]) << i;
    EXPECT_LT(glm::distance(monkeys[i]->transform().position(), landing), 4.0f)
        << "monkey " << i << " followed the ninja to the next step";
  }
}

TEST_F(PlayerSummonsTest, TheMosquitoAppearsTwelveAheadAndFourAboveTheCharacter) {
  // A yaw of 90 degrees turns forward to +x, so the distance ahead shows up in offset.x and any
  // sideways error in offset.z. No frame runs before the measurement, so the mosquito has not
  // flown off yet.
  character().transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  const engine::Transform& self = character().transform();
  ninja().CreateMoskito();
  const std::vector<Quorvex::Moskito*> found = alliesInTrash<Quorvex::Moskito>();
  ASSERT_EQ(found.size(), 1u);
  const glm::vec3 offset = found[0]->transform().position() - self.position();
  EXPECT_NEAR(offset.x, 12.0f, 1e-4f);
  EXPECT_NEAR(offset.y, 4.0f, 1e-4f);
  EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
  EXPECT_GT(glm::length(found[0]->destination()), 0.0f) << "given a hover point to head for";
}

TEST_F(PlayerSummonsTest, EachAnimalIsPlacedOnItsSide) {
  struct Case {
    void (Quorvex::Player::*create)();
    Quorvex::Animals animal;
    float side;
  };
  // Side is -1 for left and 1 for right, and it also decides the expected target: only the dog, on
  // the left, must report closest() as false.
  const Case cases[] = {{&Quorvex::Player::CreateDog, Quorvex::Animals::Dog, -1.0f},
                        {&Quorvex::Player::CreateBear, Quorvex::Animals::Bear, 1.0f},
                        {&Quorvex::Player::CreateTurkey, Quorvex::Animals::Turkey, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.animal));
    // Animals from earlier cases stay in the trash, so the count must grow by one each time and
    // the newest is the last in child order.
    const std::size_t before = alliesInTrash<Quorvex::AnimalBehaviour>().size();
    (ninja().*c.create)();
    const std::vector<Quorvex::AnimalBehaviour*> animals = alliesInTrash<Quorvex::AnimalBehaviour>();
    ASSERT_EQ(animals.size(), before + 1);
    const Quorvex::AnimalBehaviour& animal = *animals.back();
    EXPECT_EQ(animal.animal, c.animal);
    const glm::vec3 right = ninja().transform().right();
    // Projects the offset onto the player's right vector. Multiplying by side makes a correct
    // placement positive on both sides: a dog 2 units to the left gives -2 * -1 = 2, which passes.
    const float across = glm::dot(animal.transform().position() - ninja().transform().position(), right);
    EXPECT_GT(across * c.side, 1.0f) << "on the side " << c.side;
    EXPECT_EQ(animal.closest(), c.side > 0.0f) << "one on the left hunts the farthest enemy";
  }
}

}  // namespace
