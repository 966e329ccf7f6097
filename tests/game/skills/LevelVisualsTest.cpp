/*
 * Checks how a skill's stored level changes the look and strength of its power. The usual path is
 * to store the level, build the power inactive, fill in the component's fields and then activate
 * it, which applies the level. Levels count from 0 to 2, and a fresh object is built for each so
 * that no earlier change carries over. The last two tests use the paralysing blast, whose level
 * sets how long an enemy stays stopped and which effect it shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/DataManager.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"
#include "game/skills/BallRaitonUpgrade.h"
#include "game/skills/BoostUpgrade.h"
#include "game/skills/DarkHandsUpgrade.h"
#include "game/skills/FireBallUpgrade.h"
#include "game/skills/FirePunchUpgrade.h"
#include "game/skills/FlashTNT.h"
#include "game/skills/Hydrocanon.h"
#include "game/skills/MutationUpgrade.h"
#include "game/skills/ParalysisManager.h"
#include "tests/game/skills/SkillsFixture.h"

namespace {

class LevelVisualsTest : public QuorvexTest::SkillsFixture {
 protected:
  // An inactive power object with `count` children named `prefix` 1, 2, ... in the given states.
  engine::GameObject& power(const std::vector<bool>& childrenActive, const std::string& prefix = "fx") {
    // The root starts inactive, so a component added to it does not apply the level until the test
    // has filled in its fields and activates the root.
    engine::GameObject& root = object("Power", glm::vec3(0.0f), false);
    for (std::size_t i = 0; i < childrenActive.size(); ++i) {
      engine::GameObject& child = world.createGameObject(prefix + std::to_string(i + 1), &root.transform());
      child.setActive(childrenActive[i]);
    }
    return root;
  }
  // Reads the child's own flag and not its state in the hierarchy, so the result does not depend
  // on whether the root is active. The order is the order of creation.
  static std::vector<bool> activeChildren(const engine::GameObject& root) {
    std::vector<bool> states;
    for (const engine::Transform* child : root.transform().children())
      states.push_back(child->gameObject().activeSelf());
    return states;
  }
  // Children are found by position because some of the components under test rename them.
  static engine::GameObject& child(const engine::GameObject& root, std::size_t i) {
    return root.transform().child(i).gameObject();
  }
};

// FireBall and BallRaiton start with their effects off and need one switched on. Paralysis starts
// from on, off, on, so it also has to switch effects off: at level 1 all three flags change.
TEST_F(LevelVisualsTest, TheEffectOfTheLevelIsSwitchedOn) {
  struct Case {
    int level;
    std::vector<bool> fxUp;       // fxUp1..3 after, from all off
    std::vector<bool> paralysis;  // fx 0..2 after, from on, off, on
  };
  const Case cases[] = {
      {0, {true, false, false}, {true, false, false}},
      {1, {false, true, false}, {false, true, false}},
      {2, {false, false, true}, {false, false, true}},
  };
  for (const Case& c : cases) {
    for (const char* skill : {"FireBall", "BallRaiton", "Paralysis"}) data->SetSkillLevel(skill, c.level);
    engine::GameObject& fire = power({false, false, false});
    auto& fireUp = fire.addComponent<Quorvex::FireBallUpgrade>();
    engine::GameObject& thunder = power({false, false, false});
    auto& thunderUp = thunder.addComponent<Quorvex::BallRaitonUpgrade>();
    // Both upgrades share one base type with the three effect fields, so a single loop can wire
    // them.
    for (auto [upgrade, root] :
         {std::pair<Quorvex::FxLevelUpgrade*, engine::GameObject*>{&fireUp, &fire}, {&thunderUp, &thunder}}) {
      upgrade->fxUp1 = &child(*root, 0).transform();
      upgrade->fxUp2 = &child(*root, 1).transform();
      upgrade->fxUp3 = &child(*root, 2).transform();
    }
    engine::GameObject& stun = power({true, false, true});
    auto& paralysis = stun.addComponent<Quorvex::ParalysisManager>();
    for (std::size_t i = 0; i < 3; ++i) paralysis.fx.push_back(&child(stun, i));
    // Activation comes last, when the level is stored and the fields are filled in.
    for (engine::GameObject* root : {&fire, &thunder, &stun}) root->setActive(true);
    EXPECT_EQ(activeChildren(fire), c.fxUp) << "FireBall level " << c.level;
    EXPECT_EQ(activeChildren(thunder), c.fxUp) << "BallRaiton level " << c.level;
    EXPECT_EQ(activeChildren(stun), c.paralysis) << "Paralysis level " << c.level;
  }
}

// The particle count grows by 50 a level: 50, 100, 150. The fire that stays on also takes the name
// in fxName, under which the animation finds it.
TEST_F(LevelVisualsTest, FirePunchShowsTheLevelsFireUnderTheAnimatedNameAndSizesTheHitBurst) {
  struct Case {
    int level;
    std::vector<bool> fx;
    int particles;
  };
  const Case cases[] = {
      {0, {true, false, false}, 50}, {1, {false, true, false}, 100}, {2, {false, false, true}, 150}};
  for (const Case& c : cases) {
    data->SetSkillLevel("FirePunch", c.level);
    engine::GameObject& root = power({true, true, true});
    auto& punch = root.addComponent<Quorvex::FirePunchUpgrade>();
    for (std::size_t i = 0; i < 3; ++i) punch.fx.push_back(&child(root, i));
    // The burst is the fourth child, added after the three fires. That is why the expected states
    // below end with an extra true.
    auto& burst = world.createGameObject("Hit", &root.transform()).addComponent<engine::ParticleSystem>();
    burst.burstTimes = {0.0f, 0.5f};
    // Two equal bursts show that only the first takes the level's count; the one at 0.5 s keeps
    // its 10.
    burst.burstCounts = {10, 10};
    punch.fxHit = &burst;
    root.setActive(true);
    EXPECT_EQ(activeChildren(root), (std::vector<bool>{c.fx[0], c.fx[1], c.fx[2], true})) << c.level;
    EXPECT_EQ(child(root, static_cast<std::size_t>(c.level)).name(), punch.fxName);
    EXPECT_EQ(burst.capacity, c.particles);
    EXPECT_EQ(burst.burstCounts, (std::vector<int>{c.particles, 10}));
    // Restarting fires the burst at time 0 again with the new count. No time passes before the
    // check, so the later burst adds nothing.
    burst.stop(true);
    burst.play();
    EXPECT_EQ(burst.particleCount(), c.particles);
  }
}

// The beam of the current level is renamed to "Lasers" and the other two keep their names, so an
// animation bound to that name drives the right one. At level 1 the names read lvl1, Lasers, lvl3.
TEST_F(LevelVisualsTest, HydrocanonNamesTheBeamOfTheLevelForItsAnimation) {
  const std::vector<std::vector<std::string>> expected = {
      {"Lasers", "lvl2", "lvl3"}, {"lvl1", "Lasers", "lvl3"}, {"lvl1", "lvl2", "Lasers"}};
  for (int level = 0; level < 3; ++level) {
    data->SetSkillLevel("Hydrocanon", level);
    engine::GameObject& root = power({true, true, true}, "lvl");
    auto& water = root.addComponent<Quorvex::Hydrocanon>();
    // The list follows the order of creation, so the level can serve directly as its index.
    for (std::size_t i = 0; i < 3; ++i) water.lasers.push_back(&child(root, i));
    root.setActive(true);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 3; ++i) names.push_back(child(root, i).name());
    EXPECT_EQ(names, expected[static_cast<std::size_t>(level)]) << "level " << level;
  }
}

TEST_F(LevelVisualsTest, DarkHandsAndBoostTakeTheColoursOfTheLevel) {
  struct Case {
    int level;
    bool fxUp2;
    bool fxUp3;
    float boostRate;
  };
  // The second extra effect belongs to level 1 alone and the third to level 2 alone; they do not
  // add up. The boost keeps its own rate of 5 at level 0 and goes to 60 from level 1 on.
  const Case cases[] = {{0, false, false, 5.0f}, {1, true, false, 60.0f}, {2, false, true, 60.0f}};
  // Four floats per level, red, green, blue and alpha. Level 1 starts at index 4 and gives a red
  // of 0.2, which matches 0.1 x (level + 1).
  const std::vector<float> hands = {0.1f, 0, 0, 1, 0.2f, 0, 0, 1, 0.3f, 0, 0, 1};
  // Eight floats per level: the start colour and then the end colour. Level 1 starts at index 8
  // and fades from a blue of 0.2 at alpha 1 to the same blue at alpha 0.
  const std::vector<float> gradients = {0, 0, 0.1f, 1, 0, 0, 0.1f, 0, 0, 0, 0.2f, 1,
                                        0, 0, 0.2f, 0, 0, 0, 0.3f, 1, 0, 0, 0.3f, 0};
  for (const Case& c : cases) {
    data->SetSkillLevel("DarkHands", c.level);
    data->SetSkillLevel("Boost", c.level);
    engine::GameObject& root = power({false, false});
    auto& dark = root.addComponent<Quorvex::DarkHandsUpgrade>();
    auto& hand = world.createGameObject("Hand", &root.transform()).addComponent<engine::MeshRenderer>();
    auto& smoke = world.createGameObject("Smoke", &root.transform()).addComponent<engine::ParticleSystem>();
    dark.renderers = {&hand};
    dark.particleSystems = {&smoke};
    dark.handsColor = hands;
    dark.fxColors = gradients;
    dark.fxUp2 = &child(root, 0);
    dark.fxUp3 = &child(root, 1);
    engine::GameObject& aura = object("Boost", glm::vec3(0.0f), false);
    auto& sparks = aura.addComponent<engine::ParticleSystem>();
    sparks.rate = 5.0f;
    auto& boost = aura.addComponent<Quorvex::BoostUpgrade>();
    boost.color = {1.0f, 0.5f, 0.5f, 1.0f};
    // A start and an end colour, each multiplied by the boost's colour at level 2. The end becomes
    // 0.5 x (1, 0.5, 0.5) = (0.5, 0.25, 0.25) with alpha 0. Below level 2 the sparks stay white
    // and fade out.
    boost.colorGradient = {1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0};
    root.setActive(true);
    aura.setActive(true);
    const float tint = 0.1f * static_cast<float>(c.level + 1);
    EXPECT_EQ(hand.drawColour(), glm::vec4(tint, 0.0f, 0.0f, 1.0f)) << c.level;
    EXPECT_EQ(child(root, 0).activeSelf(), c.fxUp2);
    EXPECT_EQ(child(root, 1).activeSelf(), c.fxUp3);
    EXPECT_EQ(smoke.colourStart, glm::vec4(0.0f, 0.0f, tint, 1.0f));
    EXPECT_EQ(smoke.colourEnd, glm::vec4(0.0f, 0.0f, tint, 0.0f));
    EXPECT_EQ(sparks.rate, c.boostRate);
    const bool tinted = c.level == 2;
    EXPECT_EQ(sparks.colourStart, tinted ? glm::vec4(1.0f, 0.5f, 0.5f, 1.0f) : glm::vec4(1.0f)) << c.level;
    EXPECT_EQ(sparks.colourEnd,
              tinted ? glm::vec4(0.5f, 0.25f, 0.25f, 0.0f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  }
}

// The width grows by adding, the length and the radius by multiplying. Levels 0 to 2 give widths
// of 1, 1.5 and 2, lengths of 10, 15 and 22.5, and radii of 0.4, 0.5 and 0.625.
TEST_F(LevelVisualsTest, EachMutationLevelWidensLengthensAndThickensTheBeam) {
  for (int level = 0; level < 3; ++level) {
    data->SetSkillLevel("Mutation", level);
    engine::GameObject& root = object("Mutation", {0.0f, 1.0f, 0.0f}, false);
    auto& beam = world.createGameObject("Beam", &root.transform()).addComponent<engine::LineRenderer>();
    // The points are local, so the root's height of 1 has to show up in the world position of the
    // beam's end.
    beam.useWorldSpace = false;
    beam.width = 1.0f;
    const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}};
    beam.setPositions(points);
    auto& capsule = root.addComponent<engine::CapsuleCollider>();
    capsule.setRadius(0.4f);
    auto& mutation = root.addComponent<Quorvex::MutationUpgrade>();
    // The hit marker has no parent, so it does not follow the beam by itself; the component has to
    // place it at the beam's far end in world space.
    engine::GameObject& end = world.createGameObject("Hit");
    mutation.hit = &end.transform();
    root.setActive(true);
    const float l = static_cast<float>(level);
    EXPECT_FLOAT_EQ(beam.width, 1.0f + 0.5f * l) << level;
    const float length = 10.0f * std::pow(1.5f, l);
    EXPECT_NEAR(glm::distance(beam.worldPosition(1), glm::vec3(0.0f, 1.0f, length)), 0.0f, 1e-3f) << level;
    EXPECT_NEAR(capsule.radius(), 0.4f * std::pow(1.25f, l), 1e-5f);
    EXPECT_NEAR(glm::distance(end.transform().position(), glm::vec3(0.0f, 1.0f, length)), 0.0f, 1e-3f);
  }
}

// The time does not grow evenly: it doubles from level 0 to 1 and is ten times longer again at
// level 2. The level is stored before the component is added.
TEST_F(LevelVisualsTest, TheParalysingBlastStunsLongerAtHigherLevels) {
  const float expected[] = {5.0f, 10.0f, 100.0f};
  for (int level = 0; level < 3; ++level) {
    data->SetSkillLevel("Paralysis", level);
    auto& flash = object("Flash").addComponent<Quorvex::FlashTNT>();
    EXPECT_EQ(flash.stunTime(), expected[level]);
    EXPECT_EQ(flash.skillLevel(), level);
  }
}

TEST_F(LevelVisualsTest, TheParalysingBlastStopsTheEnemyItTouchesAndShowsTheLevelsEffect) {
  data->SetSkillLevel("Paralysis", 1);
  Quorvex::Enemy& foe = enemy("Foe", {0.0f, 0.0f, 0.0f});
  auto& agent = foe.gameObject().addComponent<engine::NavMeshAgent>();
  agent.setSpeed(2.0f);
  foe.gameObject().addComponent<Quorvex::AgentController>();
  // One effect per level, in order, so level 1 shows the second. They are the enemy's only
  // children, as the comparison of exactly three flags below requires.
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& effect = world.createGameObject("Paralysis" + std::to_string(i), &foe.transform());
    effect.setActive(false);
    foe.fxParalysis.push_back(&effect);
  }
  auto& flash = object("Flash").addComponent<Quorvex::FlashTNT>();
  // The trigger is called by hand with the enemy's collider, so the test needs no physics contact.
  flash.onTriggerEnter(*foe.gameObject().getComponent<engine::Collider>());
  EXPECT_EQ(agent.speed(), 0.0f);
  EXPECT_EQ(activeChildren(foe.gameObject()), (std::vector<bool>{false, true, false}));
  // Level 1 stuns for 10 s; the extra 0.1 s takes the clock past the end, when the speed of 2 set
  // above must be back.
  run(10.1f);
  EXPECT_EQ(agent.speed(), 2.0f) << "the agent walks again after the level's 10 s";
}

}  // namespace
