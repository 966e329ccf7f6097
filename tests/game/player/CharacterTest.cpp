/*
 * Casts a character's skills one by one in a small prepared world and checks what they leave
 * behind: projectiles and their placement, animation speeds, locks on the player, effects on
 * enemies, and trace lines. A typical test gives the registry a skill's data and the data manager
 * its level, calls the operation, then finds the launched objects by name or among the trash's
 * children. Time passes only through frame() and run(), so checks of a placement come before the
 * first frame and checks of a speed after it. Tests that loop over cases destroy their objects and
 * run a frame at the end of each pass, because the next pass counts objects again.
 */
#include "game/player/Character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/world/Map.h"
#include "tests/game/player/CharacterTestScene.h"

namespace {

using Quorvex::Character;
using Quorvex::SkillDatas;
using QuorvexTest::CharacterScene;
using QuorvexTest::Launching;

// The facing the fixture gives the character: a quarter turn about the vertical, which takes
// forward from +z to +x, the fixture's F.
const glm::quat kQ = engine::Transform::fromEuler({0.0f, 90.0f, 0.0f});

// Both turns are about the vertical, so their angles add up: QYaw(-10) is a world yaw of 80
// degrees and QYaw(10) one of 100.
glm::quat QYaw(float degrees) {
  return kQ * engine::Transform::fromEuler({0.0f, degrees, 0.0f});
}

// Same orientation (q and -q are one rotation).
::testing::AssertionResult SameRotation(const glm::quat& actual, const glm::quat& expected) {
  // The dot product of unit quaternions is the cosine of half the angle between them, so the
  // 0.99999 limit lets through about half a degree. A projectile 10 degrees off gives cos(5°) =
  // 0.9962 and fails.
  const float dot = std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected)));
  if (dot > 0.99999f) return ::testing::AssertionSuccess();
  // Euler angles serve the message alone. They are not compared, since different triples can
  // describe one rotation.
  const glm::vec3 a = engine::Transform::toEuler(actual);
  const glm::vec3 e = engine::Transform::toEuler(expected);
  return ::testing::AssertionFailure() << "euler (" << a.x << ", " << a.y << ", " << a.z << ") instead of ("
                                       << e.x << ", " << e.y << ", " << e.z << ")";
}

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  // The tolerance bounds the straight-line distance between the points, not the error of each
  // axis, and a distance equal to it still passes.
  if (glm::distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
         << expected.y << ", " << expected.z << ")";
}

// A random source that gives the scripted draws, then zeros.
class ScriptedRandom : public engine::Random {
 public:
  explicit ScriptedRandom(std::deque<std::uint32_t> draws) : draws_(std::move(draws)) {}
  std::uint32_t next() override {
    // front() on an empty deque is undefined, so this check must stay ahead of it. It also lets
    // code that draws more often than the script foresees carry on with zeros.
    if (draws_.empty()) return 0;
    const std::uint32_t v = draws_.front();
    draws_.pop_front();
    return v;
  }

 private:
  std::deque<std::uint32_t> draws_;
};

using CharacterTest = CharacterScene;

// The component of `object` of type T; a missing one fails the test.
template <class T>
T& Get(const engine::GameObject& object) {
  // An ASSERT macro returns without a value and so cannot be used in a function that returns a
  // reference. The exception ends the test instead, and GoogleTest reports it as a failure.
  T* component = object.getComponent<T>();
  if (component == nullptr) throw std::logic_error("the object has no such component");
  return *component;
}

// ---- Launch set-ups ----

enum class Shape { None, Sphere, Capsule };

// One row of the launch table: what to cast, with which data, and how the projectile must look
// afterwards. The operation's name is used for the failure trace alone; the call itself is in
// cast, which also supplies an argument where the operation takes one.
struct LaunchCase {
  const char* operation;
  const char* skill;
  const char* prefab;
  int level;
  std::function<void(Character&)> cast;
  glm::vec3 offset;  // from the shooting point, in world axes (F = +x, R = -z)
  glm::quat rotation;
  // With None, or with the other shape, the collider must keep the radius of 0.1 written in its
  // template.
  Shape sized;    // the collider whose radius the set-up sets to colliderSize
  bool launched;  // the body is given F x shootingSpeed
};

// Goes through the launch operations that yield a single object and holds each one to its row:
// place, rotation, collider radius and velocity.
TEST_F(CharacterTest, EachLaunchPlacesTurnsSizesAndThrowsItsProjectileAsItsTableRowSays) {
  // The pitch is the right-hand factor, so it tilts about the character's own sideways axis after
  // the turn to +x, not about the world's x axis.
  const glm::quat pitched = kQ * engine::Transform::fromEuler({40.0f, 0.0f, 0.0f});
  // Offsets add to the shooting point, which is (0.5, 1.5, 0) for a character at the origin facing
  // +x. The fire ball's 2F - UP therefore means (2.5, 0.5, 0). The pistol's argument -2 goes with
  // 1.6 m against R, which is towards +z. The katana's argument 30 shows up as a yaw in world
  // axes: its rotation has no kQ factor, though its velocity still follows F.
  const std::vector<LaunchCase> cases = {
      {"ShootFireBall", "FireBall", "CharTestBall", 1, [](Character& c) { c.ShootFireBall(); }, 2.0f * F - UP,
       kQ, Shape::Sphere, true},
      {"ShootTornado", "Tornado", "CharTestCapsule", 2, [](Character& c) { c.ShootTornado(); },
       -F - 2.0f * UP, kQ, Shape::Capsule, true},
      {"ShootPistolBall", "Pistols", "CharTestBall", 0, [](Character& c) { c.ShootPistolBall(-2); },
       -1.6f * R, kQ, Shape::Sphere, true},
      {"ShootLaserBall", "Laser", "CharTestBall", 2, [](Character& c) { c.ShootLaserBall(); }, -UP, kQ,
       Shape::None, true},
      {"ShootBallRaiton", "BallRaiton", "CharTestBall", 1, [](Character& c) { c.ShootBallRaiton(); },
       glm::vec3(0.0f), kQ, Shape::None, true},
      {"ShootKatanaSlash", "Katana", "CharTestCapsule", 1, [](Character& c) { c.ShootKatanaSlash(30.0f); },
       2.0f * F - UP, engine::Transform::fromEuler({45.0f, 30.0f, 0.0f}), Shape::Capsule, true},
      {"InvokeExplosionBall", "ShootingBalls", "CharTestBall", 1,
       [](Character& c) { c.InvokeExplosionBall(); }, glm::vec3(0.0f), kQ, Shape::None, false},
      {"ShootKunai", "KunaiRain", "CharTestMarker", 1, [](Character& c) { c.ShootKunai(); }, 4.0f * UP,
       pitched, Shape::None, false},
  };
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(c.operation);
    // Size 0.7 differs from the templates' radius of 0.1, so a collider that was resized can be
    // told from one left alone.
    giveSkill(c.skill, Launching(c.prefab, 10.0f, 0.7f), c.level);
    c.cast(*character);
    const std::vector<engine::GameObject*> objects = named(c.prefab);
    // This has to stop the test on failure, because front() below needs an element.
    ASSERT_EQ(objects.size(), 1u);
    engine::GameObject& projectile = *objects.front();
    // Place and rotation are read before any frame runs. A body thrown at 10 m/s would otherwise
    // have left its starting point.
    EXPECT_TRUE(Near(projectile.transform().position(), shootingPoint() + c.offset));
    EXPECT_TRUE(SameRotation(projectile.transform().rotation(), c.rotation));
    // The ball templates carry a sphere, the capsule template a capsule and the marker neither, so
    // a row is checked against whichever collider its prefab has.
    if (auto* sphere = projectile.getComponent<engine::SphereCollider>()) {
      EXPECT_FLOAT_EQ(sphere->radius(), c.sized == Shape::Sphere ? 0.7f : 0.1f);
    }
    if (auto* capsule = projectile.getComponent<engine::CapsuleCollider>()) {
      EXPECT_FLOAT_EQ(capsule->radius(), c.sized == Shape::Capsule ? 0.7f : 0.1f);
    }
    // The velocity is compared after one physics step, with a wider tolerance than the positions.
    frame();
    // The marker used for the kunai has no body, so that row has no velocity to check. The
    // explosion ball does have one, and it must stay at rest.
    if (auto* body = projectile.getComponent<engine::Rigidbody>()) {
      EXPECT_TRUE(Near(body->velocity(), c.launched ? 10.0f * F : glm::vec3(0.0f), 1e-3f));
    }
    // Several rows use the same prefab, so a projectile left over here would make the next row
    // find two.
    world.destroy(projectile);
    frame();
  }
}

// Checks the parent and also the result of having it: once the character moves, the spawner must
// still be 4 m above the shooting point.
TEST_F(CharacterTest, TheKunaiSpawnerFollowsTheCharacter) {
  giveSkill("KunaiRain", Launching("CharTestMarker"), 0);
  character->ShootKunai();
  engine::GameObject& spawner = *named("CharTestMarker").front();
  EXPECT_EQ(spawner.transform().parent(), &character->transform());
  character->transform().setPosition({0.0f, 0.0f, 5.0f});
  // shootingPoint() is read again after the move. It is now (0.5, 1.5, 5), so the spawner is
  // expected at (0.5, 5.5, 5) without another cast.
  EXPECT_TRUE(Near(spawner.transform().position(), shootingPoint() + 4.0f * UP));
}

// The swarm is placed at the character's own position, not at the shooting point, and is a child
// of the map, so it does not move along with the character.
TEST_F(CharacterTest, TheBugSwarmStandsOnTheCharacterAndBelongsToTheMap) {
  // Moving away from the origin first keeps a swarm left at its default position from passing.
  character->transform().setPosition({1.0f, 0.0f, 2.0f});
  giveSkill("InvokeBugs", Launching("CharTestMarker"), 0);
  character->InvokeBugsStart();
  engine::GameObject& swarm = *named("CharTestMarker").front();
  EXPECT_TRUE(Near(swarm.transform().position(), {1.0f, 0.0f, 2.0f}));
  EXPECT_EQ(swarm.transform().parent(), &map->transform());
}

TEST_F(CharacterTest, TheLaserBallIsLaunchedOnlyFromLevelTwo) {
  giveSkill("Laser", Launching("CharTestBall", 26.0f), 0);
  // Nothing is destroyed between the passes, so the counts are running totals. The levels must
  // stay in rising order: levels 0 and 1 add no ball and level 2 adds the first.
  for (const auto& [level, count] : std::vector<std::pair<int, std::size_t>>{{0, 0}, {1, 0}, {2, 1}}) {
    SCOPED_TRACE(level);
    setLevel("Laser", level);
    character->ShootLaserBall();
    EXPECT_EQ(named("CharTestBall").size(), count);
  }
}

// ---- Fans and rows ----

struct Placement {
  glm::vec3 offset;  // from the shooting point, world axes
  float yaw;         // degrees, in the character's frame
};

// One skill at one level with the full list of objects it must launch. The list is compared by
// index, so its order matters as much as its content.
struct FanCase {
  const char* skill;
  const char* prefab;
  int level;
  std::function<void(Character&)> cast;
  std::vector<Placement> expected;  // in launch order
};

// Checks how many projectiles a level launches and how they spread. Shurikens come in pairs around
// the first, while bumpers and bubbles gain one per level.
TEST_F(CharacterTest, FansAndRowsGrowWithTheLevel) {
  // One metre behind the shooting point and two below it: (-0.5, -0.5, 0) for the character at the
  // origin.
  const glm::vec3 bubble = -F - 2.0f * UP;
  const glm::vec3 bump = 3.0f * F;
  const auto shurikens = [](Character& c) { c.InvokeShuriken(); };
  // The argument is the distance ahead, which is why bump is three times F.
  const auto bumpers = [](Character& c) { c.ShootBumper(3.0f); };
  const auto bubbles = [](Character& c) { c.ShootBubble(); };
  const glm::vec3 zero(0.0f);
  // At level 2 the shurikens have yaws of 0, -10, 10, -20 and 20 in the character's frame, or 90,
  // 80, 100, 70 and 110 in the world. The bumpers keep one heading and stand 4 m apart sideways,
  // the second on the R side and the third on the other. The bubbles share one starting point and
  // differ in yaw alone.
  const std::vector<FanCase> cases = {
      {"Shurikens", "CharTestMarker", 0, shurikens, {{zero, 0}}},
      {"Shurikens", "CharTestMarker", 1, shurikens, {{zero, 0}, {zero, -10}, {zero, 10}}},
      {"Shurikens",
       "CharTestMarker",
       2,
       shurikens,
       {{zero, 0}, {zero, -10}, {zero, 10}, {zero, -20}, {zero, 20}}},
      {"LineBumper", "CharTestMarker", 0, bumpers, {{bump, 0}}},
      {"LineBumper", "CharTestMarker", 1, bumpers, {{bump, 0}, {bump + 4.0f * R, 0}}},
      {"LineBumper", "CharTestMarker", 2, bumpers, {{bump, 0}, {bump + 4.0f * R, 0}, {bump - 4.0f * R, 0}}},
      {"BubbleBlast", "CharTestPushed", 0, bubbles, {{bubble, 0}}},
      {"BubbleBlast", "CharTestPushed", 1, bubbles, {{bubble, 0}, {bubble, -10}}},
      {"BubbleBlast", "CharTestPushed", 2, bubbles, {{bubble, 0}, {bubble, -10}, {bubble, 10}}},
  };
  for (const FanCase& c : cases) {
    SCOPED_TRACE(std::string(c.skill) + " at level " + std::to_string(c.level));
    // giveSkill appends, so without this the rows of one skill would pile up several entries under
    // the same name.
    registry->skillsDatas.clear();
    giveSkill(c.skill, Launching(c.prefab, 1.0f), c.level);
    c.cast(*character);
    // spawned() keeps the order of the trash's children, which the index comparison below depends
    // on. named() walks the tree in another order and would not do here.
    const std::vector<engine::GameObject*> objects = spawned();
    ASSERT_EQ(objects.size(), c.expected.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(Near(objects[i]->transform().position(), shootingPoint() + c.expected[i].offset));
      EXPECT_TRUE(SameRotation(objects[i]->transform().rotation(), QYaw(c.expected[i].yaw)));
    }
    // The removal has to be complete before the next row, since spawned() does not filter out
    // destroyed objects.
    for (engine::GameObject* o : objects) world.destroy(*o);
    frame();
  }
}

TEST_F(CharacterTest, EachBubbleIsPushedAlongItsOwnForwardByADrawOfTheWorldsRandomSource) {
  // Speed 50 on a body of 1000 kg for one 20 ms step: the draw n of 1000..1999 gives n / 1000 m/s.
  giveSkill("BubbleBlast", Launching("CharTestPushed", 50.0f), 2);
  // The lowest, highest and middle values of the 32-bit range must become the draws 1000, 1999 and
  // 1500. The source is therefore scaled over its range: a remainder by 1000 would turn 0x80000000
  // into 1648. The script must be installed before the cast for the bubbles to use it.
  world.setRandom(std::make_unique<ScriptedRandom>(std::deque<std::uint32_t>{0u, 0xFFFFFFFFu, 0x80000000u}));
  character->ShootBubble();
  const std::vector<engine::GameObject*> bubbles = spawned();
  ASSERT_EQ(bubbles.size(), 3u);
  // The push shows up as velocity after a physics step. The force is 50 x n newtons, so n = 1500
  // gives 75000 N / 1000 kg x 0.02 s = 1.5 m/s.
  frame();
  const float expected[] = {1.0f, 1.999f, 1.5f};
  for (std::size_t i = 0; i < bubbles.size(); ++i) {
    SCOPED_TRACE(i);
    const glm::vec3 velocity = Get<engine::Rigidbody>(*bubbles[i]).velocity();
    // The second and third bubbles are turned by -10 and 10 degrees, so each is measured along its
    // own forward. Comparing with F would fail for both.
    EXPECT_TRUE(Near(velocity, expected[i] * bubbles[i]->transform().forward(), 1e-4f));
  }
}

// ---- End of life ----

SkillDatas FireBallDatas() {
  // Fire ball data with a life of two seconds at each level and an explosion at level 2. The lists
  // have one slot per level, so the blast's name stands in the third.
  SkillDatas datas = QuorvexTest::Launching("CharTestBall");
  datas.lifeDuration = {2.0f, 2.0f, 2.0f};
  datas.explodeInTheEndAtLevel = 2;
  datas.explosionPrefab = {"", "", "CharTestBlast"};
  return datas;
}

// Brackets both moments with checks just before and just after. The life ends between 1.96 s and
// 2.04 s, and the faded ball is removed between 2.74 s and 2.84 s after launch.
TEST_F(CharacterTest, AFireBallBelowItsExplodingLevelFadesAtTheEndOfItsLifeAndIsRemovedAfterTheFade) {
  giveSkill("FireBall", FireBallDatas(), 0);
  character->ShootFireBall();
  // The reference can be tested after the ball is destroyed, which a raw pointer would not allow.
  // The sparks are held by plain pointer and so are read only while the ball still exists.
  engine::Ref<engine::GameObject> ball = named("CharTestBall").front();
  auto* sparks = ball->getComponentInChildren<engine::ParticleSystem>();
  run(1.96f);
  EXPECT_TRUE(sparks->looping);
  EXPECT_TRUE(Get<engine::SphereCollider>(*ball).enabled());
  // Now 2.04 s have passed. The ball still exists, but its sparks no longer loop, its body is
  // kinematic and its collider is off, so it takes no more hits while it fades.
  run(0.08f);
  ASSERT_TRUE(ball);
  EXPECT_FALSE(sparks->looping);
  EXPECT_TRUE(Get<engine::Rigidbody>(*ball).isKinematic());
  EXPECT_FALSE(Get<engine::SphereCollider>(*ball).enabled());
  // At 2.74 s the fade is still running; the next 0.1 s must take the ball away.
  run(0.7f);
  EXPECT_TRUE(ball);
  run(0.1f);
  EXPECT_FALSE(ball);
  EXPECT_TRUE(named("CharTestBlast").empty());
  EXPECT_TRUE(traced(R"("projectile_end")"));
}

// Same data and timing as the fading test, but at level 2. There is no fade: by 2.04 s the ball is
// gone and the blast stands in its place.
TEST_F(CharacterTest, AFireBallAtItsExplodingLevelIsReplacedByItsExplosionAtOnce) {
  giveSkill("FireBall", FireBallDatas(), 2);
  character->ShootFireBall();
  engine::Ref<engine::GameObject> ball = named("CharTestBall").front();
  // Taken at launch and compared with the blast two seconds later, so the test relies on the ball
  // staying where it was launched. Its template turns gravity off for that reason too.
  const glm::vec3 where = ball->transform().position();
  run(1.96f);
  EXPECT_TRUE(named("CharTestBlast").empty());
  run(0.08f);
  EXPECT_FALSE(ball);
  const std::vector<engine::GameObject*> blasts = named("CharTestBlast");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts.front()->transform().parent(), game->trash.get());
  EXPECT_TRUE(Near(blasts.front()->transform().position(), where));
  // The blast has the identity rotation and does not inherit the quarter turn its ball had.
  EXPECT_TRUE(SameRotation(blasts.front()->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

// At level 2 the end of life would leave a blast. With the ball destroyed first, the moment passes
// at 2 s without anything appearing, and the run of 2.5 s goes well beyond it.
TEST_F(CharacterTest, AProjectileGoneBeforeItsEndOfLifeLeavesNothingBehind) {
  giveSkill("FireBall", FireBallDatas(), 2);
  character->ShootFireBall();
  world.destroy(*named("CharTestBall").front());
  run(2.5f);
  EXPECT_TRUE(spawned().empty());
}

// Launching() sets no life duration, so ten seconds later the ball must still be there.
TEST_F(CharacterTest, WithoutALifeDurationAProjectileHasNoTimedEnd) {
  giveSkill("FireBall", Launching("CharTestBall"), 0);
  character->ShootFireBall();
  run(10.0f);
  EXPECT_EQ(named("CharTestBall").size(), 1u);
}

// ---- Summons ----

TEST_F(CharacterTest, QueenBugsOneMorePerLevelSideBySideAboveAndAheadInWorldAxes) {
  const glm::vec3 origin(1.0f, 0.0f, 2.0f);
  character->transform().setPosition(origin);
  // Offsets in world axes: 3 m up and 3 m along +z, although the character faces +x. From (1, 0,
  // 2) the queens belong at (1, 3, 5), (-1, 3, 5) and (3, 3, 5), and a level uses the first level
  // + 1 of them.
  const std::vector<glm::vec3> sides = {{0.0f, 3.0f, 3.0f}, {-2.0f, 3.0f, 3.0f}, {2.0f, 3.0f, 3.0f}};
  for (int level = 0; level <= 2; ++level) {
    SCOPED_TRACE(level);
    // The level is enough here. The queen's template comes from the resources' skills table that
    // the fixture fills, so no skill data is given.
    setLevel("InvokeBugQueen", level);
    character->InvokeQueenBugStart();
    const std::vector<engine::GameObject*> queens = named("InvokeBugQueen");
    ASSERT_EQ(queens.size(), static_cast<std::size_t>(level + 1));
    // named() does not return objects in the order they were made, so each place is ticked off
    // when a queen stands on it. Together with the exact count above, this also rules out a queen
    // in a wrong place.
    std::vector<bool> found(3, false);
    for (engine::GameObject* queen : queens) {
      EXPECT_EQ(queen->transform().parent(), &map->transform());
      EXPECT_TRUE(SameRotation(queen->transform().rotation(), kQ));
      for (std::size_t i = 0; i < sides.size(); ++i) {
        if (glm::distance(queen->transform().position(), origin + sides[i]) < 1e-4f) found[i] = true;
      }
    }
    for (int i = 0; i <= level; ++i) EXPECT_TRUE(found[static_cast<std::size_t>(i)]) << "queen " << i;
    for (engine::GameObject* queen : queens) world.destroy(*queen);
    frame();
  }
}

// ---- Animation speed ----

TEST_F(CharacterTest, SpeedUpMultipliesTheAnimationByTheSkillsFactorAndEndSpeedUpRestoresIt) {
  struct Case {
    std::vector<float> animationSpeed;
    float during;
  };
  // At level 1 the factor is the second entry: 2.0 x 1.5 = 3.0. A skill with an empty list leaves
  // the speed at 2.0, yet that speed is still saved as the base.
  const std::vector<Case> cases = {{{1.0f, 1.5f, 3.0f}, 3.0f}, {{}, 2.0f}};
  engine::Animator& anim = *character->animator();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animationSpeed.size());
    registry->skillsDatas.clear();
    SkillDatas datas;
    datas.animationSpeed = c.animationSpeed;
    giveSkill("FireBall", datas, 1);
    // Starting from 2 instead of 1 tells multiplying apart from simply setting the factor.
    anim.setSpeed(2.0f);
    character->SpeedUp("FireBall");
    EXPECT_FLOAT_EQ(anim.speed(), c.during);
    EXPECT_FLOAT_EQ(character->baseAnimSpeed(), 2.0f);
    character->EndSpeedUp();
    EXPECT_FLOAT_EQ(anim.speed(), 2.0f);
    // -1 means that no speed is saved; the next test depends on this mark.
    EXPECT_FLOAT_EQ(character->baseAnimSpeed(), -1.0f);
  }
}

// With nothing saved the base speed is the -1 mark, which must not be written to the animator.
TEST_F(CharacterTest, EndSpeedUpWithNothingSavedLeavesTheSpeedAlone) {
  character->animator()->setSpeed(2.5f);
  character->EndSpeedUp();
  EXPECT_FLOAT_EQ(character->animator()->speed(), 2.5f);
}

// ResetActionSkill does two separate things: it restores the speed on any call, but unlocks the
// player only when its argument reaches the skill's level. Calls with 0 and then 1 for a level-1
// skill show the difference.
TEST_F(CharacterTest, ResetActionSkillUnlocksThePlayerAndRestoresTheAnimationSpeed) {
  SkillDatas datas;
  datas.animationSpeed = {2.0f, 2.0f, 2.0f};
  giveSkill("FireBall", datas, 1);
  // Locks the player and leaves letters in the word by hand, so that the unlock has something to
  // clear.
  player->skillInCooldown = true;
  player->skillName = "ABC";
  character->PlaySkill("FireBall");
  EXPECT_EQ(player->currentSkill, "FireBall");
  character->SpeedUp("FireBall");
  EXPECT_FLOAT_EQ(character->animator()->speed(), 2.0f);

  character->ResetActionSkill(0);  // below the skill's level: still locked, speed restored
  EXPECT_TRUE(player->skillInCooldown);
  EXPECT_FLOAT_EQ(character->animator()->speed(), 1.0f);

  character->ResetActionSkill(1);
  EXPECT_FALSE(player->skillInCooldown);
  EXPECT_EQ(player->skillName, "");
  EXPECT_TRUE(traced(R"("jutsu","skill":"FireBall","level":1)"));
}

// Follows the whole chain through the animator: PlaySkill starts the clip, and the clip's events
// call SpeedUp, ShootFireBall and ResetActionSkill by name. The waits depend on the event times in
// the fixture's clip (0, 0.2, 0.5 and 0.8 s), so changing either side means changing the other.
TEST_F(CharacterTest, APlayedJutsuRunsItsClipsOperationsAndUnlocksAtTheCallOfItsLevel) {
  SkillDatas datas = Launching("CharTestBall");
  datas.animationSpeed = {2.0f, 2.0f, 2.0f};
  giveSkill("FireBall", datas, 1);
  Character& ninja = spawnNinja();
  run(0.1f);
  player->skillInCooldown = true;
  ninja.PlaySkill("FireBall");
  EXPECT_EQ(player->currentSkill, "FireBall");
  frame();
  EXPECT_EQ(ninja.animator()->currentState(), "FireBall");
  EXPECT_FLOAT_EQ(ninja.animator()->speed(), 2.0f);  // the clip's SpeedUp
  run(0.1f);                                         // 0.2 s of clip at twice the speed
  EXPECT_EQ(named("CharTestBall").size(), 1u);
  run(0.16f);  // past the level-0 unlock: the skill is at level 1, so the input stays locked
  EXPECT_TRUE(player->skillInCooldown);
  EXPECT_FLOAT_EQ(ninja.animator()->speed(), 1.0f);  // but the speed is restored
  // The first reset put the clip back to normal speed, so going from 0.5 s to 0.8 s of clip now
  // takes 0.3 s, not 0.15 s.
  run(0.3f);                                         // past the level-2 unlock
  EXPECT_FALSE(player->skillInCooldown);
  EXPECT_EQ(player->currentSkill, "");
}

// The data has no animation factor, so clip time equals real time. The first play shoots at 0.2 s
// and is cut off at 0.3 s. Without a restart the clip would just run on past its one shot, leaving
// a single ball.
TEST_F(CharacterTest, PlayingAJutsuAgainRestartsItFromTheEntryState) {
  giveSkill("FireBall", Launching("CharTestBall"), 0);
  Character& ninja = spawnNinja();
  run(0.1f);
  ninja.PlaySkill("FireBall");
  run(0.3f);
  ninja.PlaySkill("FireBall");
  frame();
  EXPECT_EQ(ninja.animator()->currentState(), "FireBall");
  // One frame after the second call the state's clock must be near zero. Had the first play
  // continued, it would read more than 0.3 s.
  EXPECT_LT(ninja.animator()->stateTime(), 0.05f);
  run(0.25f);
  EXPECT_EQ(named("CharTestBall").size(), 2u);
}

TEST_F(CharacterTest, AFailPlaysTheFailGesture) {
  Character& ninja = spawnNinja();
  run(0.1f);
  ninja.Fail();
  frame();
  EXPECT_EQ(ninja.animator()->currentState(), "Fail");
  EXPECT_TRUE(traced(R"("skill_fail")"));
}

TEST_F(CharacterTest, BoostSpeedsTheAnimationUpByLevelShowsTheHandEffectsAndEndsAfterEightSeconds) {
  engine::GameObject& right = world.createGameObject("BoostR", &character->transform());
  engine::GameObject& left = world.createGameObject("BoostL", &character->transform());
  // Both effects start switched off, so finding them active later proves that the boost turned
  // them on.
  right.setActive(false);
  left.setActive(false);
  character->fxBoostR = &right;
  character->fxBoostL = &left;
  // Two for level 0 and half more for each further level, starting from an animator at speed 1.
  const float speeds[] = {2.0f, 2.5f, 3.0f};
  for (int level = 0; level <= 2; ++level) {
    SCOPED_TRACE(level);
    setLevel("Boost", level);
    character->ActivateBoost();
    EXPECT_FLOAT_EQ(character->animator()->speed(), speeds[level]);
    EXPECT_TRUE(right.activeSelf());
    EXPECT_TRUE(left.activeSelf());
    // The two waits bracket the eight seconds: at 7.9 s the effects still show, and at 8.1 s both
    // are off and the speed is back to 1.
    run(7.9f);
    EXPECT_TRUE(right.activeSelf());
    run(0.2f);
    EXPECT_FALSE(right.activeSelf());
    EXPECT_FALSE(left.activeSelf());
    EXPECT_FLOAT_EQ(character->animator()->speed(), 1.0f);
  }
}

// ---- The running step's enemies ----

TEST_F(CharacterTest, ParalysisFreezesTheStepsEnemiesForTheDurationOfItsLevel) {
  // Seconds of paralysis, indexed by level.
  const float durations[] = {5.0f, 10.0f, 100.0f};
  for (int level = 0; level <= 2; ++level) {
    SCOPED_TRACE(level);
    setLevel("Paralysis", level);
    Quorvex::Enemy& slow = addEnemy({20.0f, 0.0f, 10.0f}, 2.0f);
    Quorvex::Enemy& fast = addEnemy({22.0f, 0.0f, 10.0f}, 4.0f);
    // A child of the step with an agent but no Enemy component. Its speed must stay 3, which shows
    // that enemies are chosen by component and not by having an agent.
    engine::GameObject& bystander = world.createGameObject("Rock", step);
    auto& rockAgent = bystander.addComponent<engine::NavMeshAgent>();
    rockAgent.setSpeed(3.0f);
    frame();  // the enemies' first frame switches their paralysis effects off
    character->ParalysisStart();
    for (Quorvex::Enemy* foe : {&slow, &fast}) {
      EXPECT_FLOAT_EQ(Get<engine::NavMeshAgent>(foe->gameObject()).speed(), 0.0f);
      EXPECT_FLOAT_EQ(Get<engine::Animator>(foe->gameObject()).speed(), 0.0f);
      // One effect per level: the one of the current level is on and the other two stay off.
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(foe->fxParalysis[static_cast<std::size_t>(i)]->activeSelf(), i == level);
    }
    EXPECT_FLOAT_EQ(rockAgent.speed(), 3.0f);
    // Stops 0.1 s short of the end, and the next wait goes 0.1 s past it. For level 2 these are
    // 99.9 s and 100.1 s.
    run(durations[level] - 0.1f);
    EXPECT_FLOAT_EQ(Get<engine::NavMeshAgent>(slow.gameObject()).speed(), 0.0f);
    EXPECT_TRUE(slow.fxParalysis[static_cast<std::size_t>(level)]->activeSelf());
    run(0.2f);
    // Back to the speeds walked since their first frame: a quarter above the template's.
    EXPECT_FLOAT_EQ(Get<engine::NavMeshAgent>(slow.gameObject()).speed(), 2.5f);
    // 4 x 1.25 = 5, while the slow one returns to 2 x 1.25 = 2.5. Two different speeds show that
    // each enemy gets its own back.
    EXPECT_FLOAT_EQ(Get<engine::NavMeshAgent>(fast.gameObject()).speed(), 5.0f);
    EXPECT_FLOAT_EQ(Get<engine::Animator>(slow.gameObject()).speed(), 1.0f);
    EXPECT_FALSE(slow.fxParalysis[static_cast<std::size_t>(level)]->activeSelf());
    for (engine::GameObject* o : {&slow.gameObject(), &fast.gameObject(), &bystander}) world.destroy(*o);
    frame();
  }
}

// The enemy is destroyed while frozen, and the run of 5.5 s passes the level-0 end at 5 s, so the
// code that ends the paralysis runs with its target already gone.
TEST_F(CharacterTest, AParalysisEffectOfAnEnemyGoneMeanwhileIsLeftAlone) {
  setLevel("Paralysis", 0);
  Quorvex::Enemy& foe = addEnemy({20.0f, 0.0f, 10.0f}, 2.0f);
  character->ParalysisStart();
  world.destroy(foe.gameObject());
  run(5.5f);
  EXPECT_TRUE(named("Foe").empty());
}

TEST_F(CharacterTest, ResizingShrinksTheStepsEnemiesSlowsTheirWalkAndQuickensTheirAnimation) {
  setLevel("Resizer", 2);  // k = 1: scale / 2.5, agent speed / 3, animation x 3
  Quorvex::Enemy& foe = addEnemy({20.0f, 0.0f, 10.0f}, 3.0f);
  // A scale other than 1 shows that the size is divided and not set outright: 2 / 2.5 = 0.8.
  foe.transform().setLocalScale(glm::vec3(2.0f));
  character->Resizing();
  // Agent and animation change within the call, while the scale needs time and is checked after
  // 1.1 s. No frame runs before the call, because an enemy's first frame raises its walking speed
  // by a quarter and the result would then be 1.25.
  EXPECT_FLOAT_EQ(Get<engine::NavMeshAgent>(foe.gameObject()).speed(), 1.0f);
  EXPECT_FLOAT_EQ(Get<engine::Animator>(foe.gameObject()).speed(), 3.0f);
  run(1.1f);
  EXPECT_TRUE(Near(foe.transform().localScale(), glm::vec3(0.8f)));
}

// ---- Black hole ----

// The view looks along +x from 1.5 m up and the aim reaches 12 m (from the near plane, 0.1 m out). The hole
// goes where the aim lands, lying on the surface there: on the ground the ray meets, on the ground below an
// enemy it meets, else on the ground below the end of its reach; a view over everything still places it.
TEST_F(CharacterTest, TheBlackHoleGoesWhereTheAimLandsLyingOnTheSurfaceThere) {
  // A solid obstacle for the aim. The layer's name decides how the aim treats it and doubles as
  // the object's name.
  struct Box {
    const char* layer;
    glm::vec3 centre;
    glm::vec3 size;
  };
  struct Case {
    const char* what;
    std::vector<Box> boxes;
    glm::vec3 point;
    glm::vec3 up;
  };
  // The floor's top is at height 0.
  const Box floor{"Ground", {0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f}};
  // A box 1 m wide centred on x = 10 has its near face at 9.5. The aim's end is 0.1 + 12 = 12.1.
  // On the wall the hole's up is the face's normal, -x. Over an enemy it drops to the floor under
  // the point hit. An enemy at x = 20 is out of reach and a decor wall does not stop the aim, so
  // both act like the bare floor. With nothing below, the hole stays at the aim's height of 1.5.
  const std::vector<Case> cases{
      {"a ground wall ahead, its face at x = 9.5",
       {{"Ground", {10.0f, 1.5f, 0.0f}, {1.0f, 4.0f, 4.0f}}},
       {9.5f, 1.5f, 0.0f},
       {-1.0f, 0.0f, 0.0f}},
      {"an enemy ahead on the floor",
       {floor, {"Enemy", {10.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 1.0f}}},
       {9.5f, 0.0f, 0.0f},
       {0.0f, 1.0f, 0.0f}},
      {"the view over the floor", {floor}, {12.1f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
      {"an enemy beyond the reach",
       {floor, {"Enemy", {20.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 1.0f}}},
       {12.1f, 0.0f, 0.0f},
       {0.0f, 1.0f, 0.0f}},
      {"a decor wall ahead",
       {floor, {"Decors", {10.0f, 1.5f, 0.0f}, {1.0f, 4.0f, 4.0f}}},
       {12.1f, 0.0f, 0.0f},
       {0.0f, 1.0f, 0.0f}},
      {"nothing at all", {}, {12.1f, 1.5f, 0.0f}, {0.0f, 1.0f, 0.0f}},
  };
  giveSkill("BlackHole", Launching("CharTestMarker"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<engine::GameObject*> placed;
    for (const Box& box : c.boxes) {
      engine::GameObject& solid = world.createGameObject(box.layer);
      solid.setLayer(engine::Layers::nameToLayer(box.layer));
      solid.transform().setPosition(box.centre);
      solid.addComponent<engine::BoxCollider>().setSize(box.size);
      placed.push_back(&solid);
    }
    // The cast follows directly on the boxes' creation, with no frame between, so the aim has to
    // find colliders that were only just added.
    character->ShootBlackHole();
    const std::vector<engine::GameObject*> holes = named("CharTestMarker");
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes.front()->transform().parent(), game->trash.get());
    EXPECT_TRUE(Near(holes.front()->transform().position(), c.point, 1e-3f));
    EXPECT_TRUE(Near(holes.front()->transform().up(), c.up));
    // The hole is removed along with the boxes, so the next case again finds exactly one.
    placed.push_back(holes.front());
    for (engine::GameObject* object : placed) world.destroy(*object);
    frame();
  }
  // Checked once after all the cases, the empty world included: even there the hole was placed and
  // no miss was traced.
  EXPECT_FALSE(traced(R"("black_hole_missed")"));
}

// ---- Feedback and the animation's hooks ----

TEST_F(CharacterTest, HandShakesPulseAndPlaceTheFireWaveAheadOfTheHands) {
  character->ShakeHands();
  character->HeavyShakeHands();
  const std::vector<engine::GameObject*> waves = named("FireWave");
  ASSERT_EQ(waves.size(), 2u);
  for (engine::GameObject* wave : waves) {
    EXPECT_EQ(wave->transform().parent(), &character->transform());
    // Local coordinates: 4 m along the character's own forward, which is (4, 0, 0) in the world
    // for this facing.
    EXPECT_TRUE(Near(wave->transform().localPosition(), {0.0f, 0.0f, 4.0f}));
  }
  EXPECT_TRUE(traced(R"("pulse","name":"MediumImpact")"));
  EXPECT_TRUE(traced(R"("pulse","name":"HeavyImpact")"));
}

TEST_F(CharacterTest, ASignAppendsItsLetterToTheWord) {
  player->skillName = "A";
  character->ActionHand("C");
  EXPECT_EQ(player->skillName, "AC");
}

TEST_F(CharacterTest, AnimationEventsReachEveryJutsuOperationByNameWithItsArgumentKind) {
  using Kind = engine::OperationArg::Kind;
  // Animation clips name these operations as text, so a renamed method or a changed argument type
  // would go unnoticed by the compiler. This table is what catches it.
  const std::vector<std::pair<const char*, Kind>> operations = {
      {"PlaySkill", Kind::String},         {"Fail", Kind::None},
      {"ActionHand", Kind::String},        {"ShakeHands", Kind::None},
      {"HeavyShakeHands", Kind::None},     {"ShootFireBall", Kind::None},
      {"ShootLaserBall", Kind::None},      {"ParalysisStart", Kind::None},
      {"ShootPistolBall", Kind::Int},      {"InvokeBugsStart", Kind::None},
      {"InvokeQueenBugStart", Kind::None}, {"InvokeExplosionBall", Kind::None},
      {"InvokeShuriken", Kind::None},      {"Resizing", Kind::None},
      {"ShootTornado", Kind::None},        {"ShootBallRaiton", Kind::None},
      {"AimBlackHole", Kind::None},        {"ShootBlackHole", Kind::None},
      {"ShootBubble", Kind::None},         {"ShootKatanaSlash", Kind::Float},
      {"ShootBumper", Kind::Float},        {"ShootKunai", Kind::None},
      {"ActivateBoost", Kind::None},       {"DesactivateBoost", Kind::None},
      {"ActivateSeism", Kind::None},       {"FearEnemies", Kind::None},
      {"SpeedUp", Kind::String},           {"EndSpeedUp", Kind::None},
      {"ResetActionSkill", Kind::Int},
  };
  for (const auto& [name, kind] : operations) {
    // The entry is dereferenced on the next line, so a missing one must end the test here.
    const engine::OperationTable::Entry* entry = character->operations().find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->argKind, kind) << name;
  }
  // An event with its argument goes through to the launch.
  giveSkill("LineBumper", Launching("CharTestMarker"), 1);
  EXPECT_EQ(character->gameObject().sendOperation("ShootBumper", engine::OperationArg::ofFloat(3.0f)), 1);
  const std::vector<engine::GameObject*> row = spawned();
  ASSERT_EQ(row.size(), 2u);
  // The second bumper of a level-1 row: (0.5, 1.5, 0) + 3F + 4R = (3.5, 1.5, -4). The 3 can only
  // have come from the event's argument.
  EXPECT_TRUE(Near(row[1]->transform().position(), shootingPoint() + 3.0f * F + 4.0f * R));
}

TEST_F(CharacterTest, TheUltimatesSphereStartsScaledToNothingAndOff) {
  engine::GameObject& body = world.createGameObject("Skin");
  engine::GameObject& bump = world.createGameObject("UltimateBump", &body.transform());
  // The object is switched off while its component is added and ultimateBump is set, so the
  // component's start-up finds the reference filled in when the object is switched on.
  body.setActive(false);
  Character& skin = body.addComponent<Character>();
  skin.ultimateBump = &bump.transform();
  body.setActive(true);
  EXPECT_FALSE(bump.activeSelf());
  EXPECT_TRUE(Near(bump.transform().localScale(), glm::vec3(0.0f)));
}

}  // namespace
