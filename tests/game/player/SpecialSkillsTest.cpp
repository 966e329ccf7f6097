/*
 * Plays the five special skills in a booted level, from the button or LaunchSkill to the object
 * that flies, sweeps or bursts. A launch puts a switched-off copy under the character and takes a
 * lock shared by all five; later the animation, or the test itself, throws the copy, which moves
 * it under the game's trash. Chains are the exception: the clip switches them on and off in place.
 * Tests follow the current copy through mySkill() and count leftovers by object name, so each
 * launch has to wait until the previous lock has ended.
 */
#include "game/player/SpecialSkills.h"

#include <gtest/gtest.h>

#include <array>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/skills/SkillBehaviour.h"
#include "game/ui/MenuGame.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::SpecialSkills;
using Skills = Quorvex::SpecialSkills::Skills;
using States = Quorvex::Game::States;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Counts `under` itself and everything below it, switched-off objects included, which matters
// because an unthrown skill is inactive. It adds to `count` without resetting it, so the caller
// can sum over several roots.
void CountNamed(const engine::Transform& under, std::string_view name, int& count) {
  if (under.gameObject().name() == name) ++count;
  for (const engine::Transform* child : under.children()) CountNamed(*child, name, count);
}

// Compares local scales, so each node has to carry the factor itself. With 0.5 everywhere, a child
// ends up at a quarter of its size and a grandchild at an eighth.
void ExpectScaleEverywhere(const engine::Transform& transform, float scale) {
  ExpectNear(transform.localScale(), glm::vec3(scale), 1e-6f);
  for (const engine::Transform* child : transform.children()) ExpectScaleEverywhere(*child, scale);
}

// A level being played with the five special buttons shown.
class SpecialSkillsTest : public QuorvexTest::SceneFixture {
 protected:
  // The trace opens before the boot so that it covers the whole level. The buttons are shown only
  // once the game is in Playing and a frame has passed, and another frame follows before a test
  // may press them.
  void SetUp() override {
    engine::Trace::openMemory();
    boot(1);
    game->setState(States::Playing);
    frame();
    Quorvex::MenuGame& menu = overlay();
    menu.SetMeteor(true);
    menu.SetIceBall(true);
    menu.SetGift(true);
    menu.SetEdoTensei(true);
    menu.SetChains(true);
    frame();
  }
  void TearDown() override {
    // The fixture is torn down first, so the trace is still open for whatever the scene reports
    // while it goes away.
    SceneFixture::TearDown();
    engine::Trace::close();
  }

  Quorvex::MenuGame& overlay() const { return *game->menuGame; }
  Quorvex::Player& ninja() const { return *Quorvex::QXBehaviour::player(); }
  Quorvex::Character& character() const { return *ninja().Character(); }
  // Looked up afresh on each call, because InitCharacter replaces the character and a reference
  // kept across it would belong to the old one.
  SpecialSkills& specials() const {
    SpecialSkills* found = character().gameObject().getComponent<SpecialSkills>();
    EXPECT_NE(found, nullptr) << "every character carries the special skills";
    return *found;
  }
  engine::Button* button(Skills skill) const {
    const Quorvex::MenuGame& menu = overlay();
    // The order must match the values of Skills, which index this array: Meteor is 0, IceBall 1,
    // Gift 2, EdoTensei 3 and Chains 4. The same numbers appear in the object names Skill0 to
    // Skill4.
    const std::array<engine::Button*, 5> buttons{menu.bMeteor.get(), menu.bIceBall.get(), menu.bGift.get(),
                                                 menu.bEdoTensei.get(), menu.bChains.get()};
    return buttons[static_cast<std::size_t>(skill)];
  }
  void press(Skills skill) { click(button(skill)); }
  // The name of the skill object of the last launch ("" when none).
  std::string lastSkill() const {
    // Null before a first launch, and again once a skill such as the gift has burst.
    const engine::GameObject* skill = specials().mySkill();
    return skill != nullptr ? skill->name() : std::string();
  }
  int countInScene(std::string_view name) const {
    std::vector<engine::GameObject*> roots;
    world.roots(roots);
    int count = 0;
    for (const engine::GameObject* root : roots) CountNamed(root->transform(), name, count);
    return count;
  }
  // Turns the character to `yaw` degrees, looking `pitch` degrees down.
  void face(float yaw, float pitch = 0.0f) { character().transform().setEulerAngles({pitch, yaw, 0.0f}); }
  // Launches `skill` without the animation: the throw is then called by the test.
  void launch(Skills skill) {
    // The lock must be free here. A launch refused by the lock leaves mySkill() on the earlier
    // object, and the check below would accept that one.
    specials().LaunchSkill(skill);
    ASSERT_NE(specials().mySkill(), nullptr);
  }
};

TEST_F(SpecialSkillsTest, AnIceBallLocksEveryButtonForOneAndAHalfSeconds) {
  press(Skills::IceBall);
  EXPECT_EQ(lastSkill(), "Skill1");
  run(1.0f);
  press(Skills::Meteor);
  EXPECT_EQ(lastSkill(), "Skill1") << "the meteor pressed at 1 s is ignored";
  // The name alone would miss a meteor created but not stored in mySkill(), so the scene is
  // searched too.
  EXPECT_EQ(countInScene("Skill0"), 0);
  run(0.6f);
  press(Skills::Meteor);
  EXPECT_EQ(lastSkill(), "Skill0") << "pressed at 1.6 s it launches";
  EXPECT_EQ(countInScene("Skill0"), 1);
}

// Each lock is probed from both sides. For the meteor, a launch after 3.94 s must be refused and
// one after 4.02 s accepted.
TEST_F(SpecialSkillsTest, EachSkillHoldsTheSharedLockForItsOwnTime) {
  struct Case {
    Skills skill;
    float lock;
  };
  const Case cases[] = {{Skills::Meteor, 4.0f},
                        {Skills::IceBall, 1.5f},
                        {Skills::Gift, 1.25f},
                        {Skills::EdoTensei, 5.0f},
                        {Skills::Chains, 0.5f}};
  // Launched directly: the thrown skills may end the level before the last case, and the button
  // path is the one of the test above.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.skill));
    specials().LaunchSkill(c.skill);
    const std::string launched = "Skill" + std::to_string(static_cast<int>(c.skill));
    ASSERT_EQ(lastSkill(), launched);
    // Another skill tries its luck just before and just after the lock ends.
    const Skills probe = c.skill == Skills::Chains ? Skills::IceBall : Skills::Chains;
    const std::string probed = "Skill" + std::to_string(static_cast<int>(probe));
    run(c.lock - 0.06f);
    EXPECT_TRUE(specials().launchingSkill());
    specials().LaunchSkill(probe);
    EXPECT_NE(lastSkill(), probed) << "still locked just before the skill's time";
    run(0.08f);
    EXPECT_FALSE(specials().launchingSkill());
    specials().LaunchSkill(probe);
    EXPECT_EQ(lastSkill(), probed) << "free just after it";
    // Outlasts the lock of either probe, 1.5 s at most, so the next case starts unlocked.
    run(1.6f);
  }
}

TEST_F(SpecialSkillsTest, TheSpecialAnimationOfEachIndexThrowsItsSkillFromUnderTheCharacter) {
  // Listed in the order of Skills, since the index is cast to the enum for the press. Chains are
  // left out because they are never thrown.
  const std::array<const char*, 4> kinds{"Meteor", "IceBall", "Gift", "EdoTensei"};
  const std::array<float, 4> locks{4.0f, 1.5f, 1.25f, 5.0f};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i]);
    press(static_cast<Skills>(i));
    engine::GameObject* skill = specials().mySkill();
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(&skill->transform().parent()->gameObject(), &character().gameObject());
    EXPECT_FALSE(skill->activeSelf()) << "switched off until the animation throws it";
    // The fragment runs on into the "x" key, so it matches only lines where a position directly
    // follows the kind.
    const std::string thrown = std::string("\"kind\":\"") + kinds[i] + "\",\"x\"";
    const auto throws = [&thrown] {
      int n = 0;
      // Searches the whole trace since SetUp. That works because each kind is launched once in
      // this test, so one line is the total as well.
      for (const std::string& line : engine::Trace::lines())
        n += line.find("\"special_thrown\"") != std::string::npos && line.find(thrown) != std::string::npos
                 ? 1
                 : 0;
      return n;
    };
    EXPECT_EQ(throws(), 0);
    run(0.8f);
    EXPECT_EQ(throws(), 1) << "the clip of IndexSpecial " << i << " throws once";
    // Added to the 0.8 s already run, this carries the test past the end of the lock before the
    // next press.
    run(locks[i]);
  }
}

// The clip is sampled at 0, 0.7, 1.1 and 1.7 s: off, stretched out, turned further, off again. The
// parent is checked in the middle, when a thrown skill would already have moved to the trash.
TEST_F(SpecialSkillsTest, TheChainsAreSweptByTheAnimationAloneAndSwitchedOffAtItsEnd) {
  press(Skills::Chains);
  engine::GameObject* chains = specials().mySkill();
  ASSERT_NE(chains, nullptr);
  EXPECT_FALSE(chains->activeSelf());
  run(0.7f);
  EXPECT_TRUE(chains->activeSelf()) << "the clip switches the child named Skill4 on";
  EXPECT_EQ(&chains->transform().parent()->gameObject(), &character().gameObject()) << "never thrown";
  EXPECT_GT(chains->transform().localScale().z, 2.0f) << "stretched across the step";
  const float yawEarly = chains->transform().localEulerAngles().y;
  run(0.4f);
  EXPECT_NE(chains->transform().localEulerAngles().y, yawEarly) << "swept sideways";
  run(0.6f);
  EXPECT_FALSE(chains->activeSelf());
}

TEST_F(SpecialSkillsTest, ACopyNeverThrownIsNotKeptPastTheNextLaunch) {
  for (int press = 0; press < 3; ++press) {
    specials().LaunchSkill(Skills::Chains);
    // Long enough for the clip to switch the chains off and for their lock of 0.5 s to end, so
    // each of the three launches is accepted.
    run(1.8f);
  }
  EXPECT_EQ(countInScene("Skill4"), 1) << "the played-out chains of earlier presses are gone";
  specials().LaunchSkill(Skills::Meteor);
  // Starting another skill replaces the special clip before its throw, which leaves the meteor
  // stranded under the character.
  character().PlaySkill("FireBall");
  // Passes the meteor's lock of 4 s, without which the next launch would be refused and the count
  // of one would prove nothing.
  run(4.1f);
  ASSERT_EQ(specials().mySkill()->transform().parent(), &character().transform())
      << "cut short, never thrown";
  specials().LaunchSkill(Skills::Meteor);
  run(0.1f);
  EXPECT_EQ(countInScene("Skill0"), 1);
}

TEST_F(SpecialSkillsTest, TheChainsParalyseTheEnemiesTheySweepOverAndSpareTheOthers) {
  face(0.0f);
  const engine::Transform& self = character().transform();
  const auto walker = engine::Resources::instance().loadTemplate("Templates/Enemies/Walker");
  ASSERT_NE(walker, nullptr);
  // Places a walker relative to the character along the world axes. The height in `offset` is
  // ignored: each one stands half a unit below the character's origin. With yaw 0 the character
  // looks along +z, so z = 6 is ahead and z = -6 behind.
  const auto place = [&](const glm::vec3& offset) -> Quorvex::Enemy& {
    const glm::vec3 at{self.position().x + offset.x, self.position().y - 0.5f, self.position().z + offset.z};
    engine::GameObject& placed =
        world.instantiate(*walker, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), game->trash.get());
    return *placed.getComponent<Quorvex::Enemy>();
  };
  Quorvex::Enemy& ahead = place({2.0f, 0.0f, 6.0f});
  Quorvex::Enemy& behind = place({0.0f, 0.0f, -6.0f});
  run(0.1f);
  // Rules out a walker that is paralysed from the start, which would make the later check pass
  // without the chains.
  ASSERT_FALSE(ahead.isParalyzed);
  press(Skills::Chains);
  run(1.6f);
  EXPECT_TRUE(ahead.isParalyzed) << "bound by the chains sweeping in front";
  EXPECT_TRUE(ahead.isAlive) << "bound, not killed";
  EXPECT_FALSE(behind.isParalyzed) << "out of their reach";
}

TEST_F(SpecialSkillsTest, TheMeteorStartsAheadAndHighAboveAtHalfScaleAndFalls) {
  face(90.0f);
  launch(Skills::Meteor);
  engine::GameObject& meteor = *specials().mySkill();
  const engine::Transform& self = character().transform();
  specials().ThrowMeteor();
  // Once under the trash, the meteor no longer follows the character's movement.
  EXPECT_EQ(meteor.transform().parent(), game->trash.get());
  EXPECT_TRUE(meteor.activeSelf());
  ExpectNear(meteor.transform().position(), self.position() + 8.5f * self.forward() + 20.0f * kUp, 1e-4f);
  // At yaw 90 forward is +x, so the expected offset can be written as plain numbers. This catches
  // a wrong facing, which the line above would share through self.forward().
  ExpectNear(meteor.transform().position() - self.position(), {8.5f, 20.0f, 0.0f}, 1e-4f);
  ExpectScaleEverywhere(meteor.transform(), 0.5f);
  const auto* collider = meteor.getComponentInChildren<engine::Collider>(true);
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->enabled());
  const auto* body = meteor.getComponent<engine::Rigidbody>();
  // A kinematic body would ignore both gravity and the push measured below.
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isKinematic());

  const float startY = meteor.transform().position().y;
  run(0.1f);
  // Gravity alone would drop it 5 cm in 0.1 s; the downward push of 2000 makes it metres.
  EXPECT_LT(meteor.transform().position().y, startY - 2.0f);
}

TEST_F(SpecialSkillsTest, TheIceBallFliesAwayFromAPointOneUnitBelowTheCamera) {
  // The character is tilted on purpose: its facing then differs from the line out of the camera,
  // and a ball thrown along the facing would fail.
  face(30.0f, -10.0f);
  launch(Skills::IceBall);
  engine::GameObject& ball = *specials().mySkill();
  const engine::Transform& self = character().transform();
  specials().ThrowIceBall();
  const glm::vec3 start = ball.transform().position();
  ExpectNear(start, self.position() + 2.0f * self.forward() + 0.925f * kUp, 1e-4f);
  const engine::Camera* view = Quorvex::QXBehaviour::cam()->qxCamera.get();
  ASSERT_NE(view, nullptr);
  // The flight line runs from the camera's position, lowered by one unit, through the ball's
  // starting point.
  const glm::vec3 expected = glm::normalize(start - (view->transform().position() - kUp));

  run(0.1f);
  // The ball's transform is touched only while mySkill() still reports it, since a ball that has
  // already burst must not be read.
  const engine::Transform* moved = specials().mySkill() != nullptr ? &ball.transform() : nullptr;
  ASSERT_NE(moved, nullptr) << "still flying";
  const glm::vec3 travel = moved->position() - start;
  // Makes sure there is real movement before normalising; a tiny or zero travel has no usable
  // direction.
  ASSERT_GT(glm::length(travel), 0.5f);
  ExpectNear(glm::normalize(travel), expected, 1e-3f);
  const auto* flight = ball.getComponent<Quorvex::SkillBehaviour>();
  ASSERT_NE(flight, nullptr);
  EXPECT_NEAR(glm::length(travel), flight->speed * 0.1f, 0.05f);
}

TEST_F(SpecialSkillsTest, TheGiftIsPushedForwardAlongTheFacingAndAlwaysOneHundredUp) {
  struct Case {
    float yaw;
    float pitch;
  };
  const Case cases[] = {{0.0f, 0.0f}, {90.0f, 0.0f}, {225.0f, 0.0f}, {90.0f, 30.0f}};
  const float step = world.time().fixedDeltaTime();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    SCOPED_TRACE(c.pitch);
    face(c.yaw, c.pitch);
    launch(Skills::Gift);
    engine::GameObject& gift = *specials().mySkill();
    // Normalised in three dimensions, so looking down shortens the horizontal part. At yaw 90 and
    // pitch 30, x is about 0.87 and the sideways force 433 instead of 500, while the upward 100
    // stays.
    const glm::vec3 facing = glm::normalize(character().transform().forward());
    specials().ThrowGift();
    ExpectNear(gift.transform().position(), character().transform().position() + kUp, 1e-4f);
    const auto* body = gift.getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    frame();
    const glm::vec3 force{500.0f * facing.x, 100.0f, 500.0f * facing.z};
    // Velocity gained by a body at rest in one fixed step, from force over mass plus gravity. The
    // formula holds only if the single frame above advances physics by exactly one step.
    ExpectNear(body->velocity(), (force / body->mass() + physics.gravity()) * step, 0.02f);
    // Outlasts the gift's lock of 1.25 s, so the next case can launch.
    run(1.3f);
  }
}

TEST_F(SpecialSkillsTest, TheGiftBurstsWhereItLandsIntoABlastAndCoins) {
  face(0.0f);
  const int coins = data().GetCoins();
  press(Skills::Gift);
  const engine::GameObject* gift = specials().mySkill();
  ASSERT_NE(gift, nullptr);
  run(0.6f);
  ASSERT_EQ(gift->transform().parent(), game->trash.get()) << "tossed by the animation";
  run(1.4f);
  // Asked through mySkill() and not the `gift` pointer, which must not be used once the object has
  // burst.
  EXPECT_FALSE(specials().mySkill()) << "burst on landing";
  EXPECT_EQ(countInScene("GiftExplosion"), 1);
  EXPECT_EQ(data().GetCoins(), coins + 8) << "its coins are credited at once";
}

TEST_F(SpecialSkillsTest, AReplacedCharacterLeavesOnlyTheNewOnesSubscription) {
  // Taken while one character is subscribed. The same number after the swap means the new
  // subscription came and the old one went.
  const std::size_t listeners = button(Skills::Meteor)->onClick.subscriberCount();
  ninja().InitCharacter();
  // Pressed straight after the swap, with no frame in between, when a leftover subscription would
  // show as a second meteor.
  press(Skills::Meteor);
  EXPECT_EQ(countInScene("Skill0"), 1) << "the old character, switched off, launches nothing";
  run(0.1f);
  EXPECT_EQ(button(Skills::Meteor)->onClick.subscriberCount(), listeners);

  run(4.1f);
  ninja().InitCharacter();
  run(0.1f);
  // Earlier meteors may still be in the scene, so the second swap is judged by the increase and
  // not by the total.
  const int before = countInScene("Skill0");
  press(Skills::Meteor);
  EXPECT_EQ(countInScene("Skill0"), before + 1) << "one press, one launch";
  EXPECT_EQ(&specials().mySkill()->transform().parent()->gameObject(), &character().gameObject());
}

}  // namespace
