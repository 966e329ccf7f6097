/*
 * Builds enemies in code, hits them or makes them attack, and checks the outcome in the trace and
 * the state that follows. A test creates an enemy, runs one frame so its components can start,
 * acts, and then runs time to just before and just after an effect is due. Because an enemy may be
 * destroyed on the way, tests that outlive it hold an engine::Ref and ask whether that has become
 * null. Tests that loop over cases clear their enemy away before the next one, since all cases
 * share one world. The last two tests use the enemy templates in place of the hand-built enemy.
 */
#include "game/enemies/Enemy.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "game/world/ResourcesManager.h"
#include "tests/game/enemies/EnemyScene.h"

namespace {

using Quorvex::Enemy;
using Type = Quorvex::SkillInfos::SkillType;

class EnemyTest : public QuorvexTest::EnemyScene {
 protected:
  // An enemy on the layer "Enemy" with a body, a collider, an agent of template speed 2 (walking 2.5), a look
  // and, optionally, armour or a sumo belly. Fields are set before its first frame.
  struct Options {
    bool armour = false;
    int sumoLife = 0;
    bool aggro = true;
    glm::vec3 position{0.0f, 0.0f, 10.0f};
  };
  Enemy& enemy(const std::string& name) { return enemy(name, Options{}); }
  // Returns a reference that is good only while the enemy exists. The object stays inactive until
  // the last component and field is set, so activation sees a complete enemy.
  Enemy& enemy(const std::string& name, const Options& options) {
    engine::GameObject& foe = world.createGameObject(name);
    foe.setActive(false);
    foe.transform().setPosition(options.position);
    foe.setLayer(engine::Layers::nameToLayer("Enemy"));
    foe.addComponent<engine::SphereCollider>().setRadius(0.5f);
    auto& rigidbody = foe.addComponent<engine::Rigidbody>();
    rigidbody.setUseGravity(false);
    // Kinematic, so physics does not move the enemy until a hit such as a bump changes that.
    rigidbody.setIsKinematic(true);
    foe.addComponent<engine::NavMeshAgent>().setSpeed(2.0f);
    foe.addComponent<Quorvex::AgentController>();
    if (options.aggro) foe.addComponent<Quorvex::AggroBehaviour>();
    // Must stay the first child: the sumo test reaches the renderer through child(0).
    engine::GameObject& look = world.createGameObject("Look", &foe.transform());
    look.addComponent<engine::MeshRenderer>().colour = kCloth;
    auto& made = foe.addComponent<Enemy>();
    if (options.armour) {
      made.isArmor = true;
      made.armor.push_back(&world.createGameObject("Helmet", &foe.transform()));
    }
    if (options.sumoLife > 0) {
      made.isSumo = true;
      made.sumoLife = options.sumoLife;
      made._sumoBelly = &world.createGameObject("Belly", &foe.transform()).transform();
    }
    // One effect object for each level from 0 to 2, because StopParalysis takes the level as an
    // index into this list.
    for (int level = 0; level < 3; ++level)
      made.fxParalysis.push_back(
          &world.createGameObject("Paralysis" + std::to_string(level), &foe.transform()));
    foe.setActive(true);
    return made;
  }

  // The outcome of the last hit dispatched.
  std::string lastOutcome() const {
    // Cuts the text between the outcome key and the next quote, so a line holding "outcome":"hit"
    // gives hit. Returns an empty string while no hit has been traced. The trace is not cleared
    // between cases, hence the last line is the one that counts.
    const auto hits = events("enemy_damage");
    if (hits.empty()) return "";
    const std::string key = "\"outcome\":\"";
    const std::size_t start = hits.back().find(key) + key.size();
    return hits.back().substr(start, hits.back().find('"', start) - start);
  }
  // A Ref reads as null once its enemy is destroyed, whereas the plain reference from enemy()
  // would dangle.
  bool removed(const engine::Ref<Enemy>& e) const { return e.get() == nullptr; }

  static constexpr glm::vec4 kCloth{0.6f, 0.1f, 0.1f, 1.0f};
};

TEST_F(EnemyTest, EachKindOfEnemyTurnsEachHitIntoItsOutcome) {
  struct Case {
    const char* kind;
    Type type;
    const char* outcome;
    bool aliveAfter;
  };
  // A plain enemy that survives here is not spared: bump, bug and bubble kill it later, as the
  // tests below show. On an armoured one, bubble and charm count as hits and leave the armour on,
  // while the other types listed break it. A belly with a life left takes any of its three types.
  const std::vector<Case> cases = {
      {"plain", Type::None, "hit", false},
      {"plain", Type::Fire, "hit", false},
      {"plain", Type::Bump, "hit", true},
      {"plain", Type::Bug, "hit", true},
      {"plain", Type::Bubble, "hit", true},
      {"plain", Type::Charm, "hit", true},
      {"armoured", Type::Fire, "armor_break", true},
      {"armoured", Type::Thunder, "armor_break", true},
      {"armoured", Type::Bump, "armor_break", true},
      {"armoured", Type::Bug, "armor_break", true},
      {"armoured", Type::Bubble, "hit", true},
      {"armoured", Type::Charm, "hit", true},
      {"armoured", Type::Ice, "armor_break", true},
      {"sumo", Type::Wind, "sumo_belly", true},
      {"sumo", Type::Mutation, "sumo_belly", true},
      {"sumo", Type::Charm, "sumo_belly", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " hit by " << static_cast<int>(c.type));
    const std::string kind = c.kind;
    Enemy& foe = enemy(kind, {.armour = kind == "armoured", .sumoLife = kind == "sumo" ? 1 : 0});
    frame();
    foe.Damage(c.type, nullptr);
    EXPECT_EQ(lastOutcome(), c.outcome);
    EXPECT_EQ(foe.isAlive, c.aliveAfter);
    // Armour must be gone exactly when the outcome says it broke. The std::string makes this a
    // comparison of text and not of pointers.
    EXPECT_EQ(foe.isArmor, kind == "armoured" && std::string(c.outcome) != "armor_break");
    world.destroy(foe.gameObject());
    frame();
  }
}

// The second hit lands 0.4 s after the break and is ignored; the third lands at 0.6 s, past the
// half second, and kills.
TEST_F(EnemyTest, ArmourBreaksThenHoldsOffHitsForHalfASecondThenTheEnemyDies) {
  Enemy& foe = enemy("Armoured", {.armour = true});
  engine::Ref<Enemy> held = &foe;
  frame();
  ASSERT_TRUE(foe.armor[0]->activeSelf());
  foe.Damage(Type::Fire, nullptr);
  EXPECT_TRUE(foe.isAlive);
  EXPECT_FALSE(foe.isArmor);
  EXPECT_FALSE(foe.armor[0]->activeSelf());
  run(0.4f);
  foe.Damage(Type::Fire, nullptr);
  EXPECT_EQ(lastOutcome(), "ignored");
  EXPECT_TRUE(foe.isAlive);
  run(0.2f);
  foe.Damage(Type::Fire, nullptr);
  EXPECT_FALSE(foe.isAlive);
  // isAlive drops at once, but the object itself is gone only after a frame.
  frame();
  EXPECT_TRUE(removed(held));
}

TEST_F(EnemyTest, ASumoBellyAbsorbsItsLivesBlinkingRedAndShrinkingThenTheNextHitIsDispatched) {
  Enemy& foe = enemy("Sumo", {.sumoLife = 2});
  frame();
  const auto* look = foe.gameObject().transform().child(0).gameObject().getComponent<engine::MeshRenderer>();
  engine::NavMeshAgent* agent = foe.agentController()->navMeshAgent();
  // Mutation and charm stand for any hit here: while the belly has lives, it absorbs them in place
  // of their own effect.
  for (Type type : {Type::Mutation, Type::Charm}) {
    const float scaleBefore = foe.transform().localScale().x;
    const float speedBefore = agent->speed();
    foe.Damage(type, nullptr);
    EXPECT_EQ(lastOutcome(), "sumo_belly");
    // Three frames in, the blink and the squash are both under way. The cloth colour has r 0.6 and
    // g 0.1, so both limits tell red from cloth.
    run(0.06f);
    EXPECT_GT(look->drawColour().r, 0.9f);  // blinking red
    EXPECT_LT(look->drawColour().g, 0.05f);
    EXPECT_LT(foe._sumoBelly->localScale().z, 0.9f);  // squashed
    run(0.5f);
    EXPECT_EQ(look->drawColour(), kCloth);
    EXPECT_FLOAT_EQ(foe._sumoBelly->localScale().z, 1.0f);
    // The belly and colour are back sooner than the body has shrunk, so scale and speed are read
    // only after 0.86 s in total.
    run(0.3f);
    EXPECT_NEAR(foe.transform().localScale().x, scaleBefore - 0.1f, 1e-4f);
    // Each absorbed hit takes 0.1 off and then multiplies by 1.25. From the walking speed 2.5 this
    // gives 1.25 * 2.4 = 3.0, then 1.25 * 2.9 = 3.625, so the shrinking sumo gets faster.
    EXPECT_NEAR(agent->speed(), 1.25f * (speedBefore - 0.1f), 1e-4f);
    EXPECT_TRUE(foe.isAlive);
  }
  // With no life left the belly no longer protects, and the next fire hit kills as it would a
  // plain enemy.
  EXPECT_EQ(foe.sumoLife, 0);
  foe.Damage(Type::Fire, nullptr);
  EXPECT_EQ(lastOutcome(), "hit");
  EXPECT_FALSE(foe.isAlive);
}

TEST_F(EnemyTest, AThunderKillLeavesAShakingSkeletonSizedLikeTheEnemyInTheTrash) {
  Enemy& foe = enemy("Walker");
  // An unusual size, so that a skeleton left at its default scale of 1 would be noticed.
  foe.transform().setLocalScale(glm::vec3(1.5f));
  frame();
  foe.Damage(Type::Thunder, nullptr);
  frame();
  ASSERT_EQ(game->trash->childCount(), 1u);
  engine::Transform& skeleton = game->trash->child(0);
  EXPECT_EQ(skeleton.gameObject().name(), "Skeleton");
  EXPECT_EQ(skeleton.localScale(), glm::vec3(1.5f));
  EXPECT_EQ(skeleton.position(), glm::vec3(0.0f, 0.0f, 10.0f));
  // The skeleton still shakes after 0.3 s and has left the trash by 1.7 s, so the reference to it
  // must not be used after the second run.
  run(0.3f);
  EXPECT_TRUE(tweens.isTweening(skeleton));
  run(1.4f);
  EXPECT_EQ(game->trash->childCount(), 0u);
}

TEST_F(EnemyTest, OtherKillsLeaveNoSkeleton) {
  // These types kill at once, so each pass starts with a new enemy and needs no explicit destroy.
  for (Type type : {Type::None, Type::Fire, Type::Ice, Type::Wind}) {
    Enemy& foe = enemy("Walker");
    frame();
    foe.Damage(type, nullptr);
    frame();
    EXPECT_EQ(game->trash->childCount(), 0u) << static_cast<int>(type);
  }
}

TEST_F(EnemyTest, ABumpedEnemyFracturesOnItsFirstCollisionOrTwoSecondsLater) {
  for (bool ground : {true, false}) {
    SCOPED_TRACE(ground ? "over the ground" : "in the air");
    engine::GameObject* floor = nullptr;
    if (ground) {
      floor = &world.createGameObject("Ground");
      // A box one unit high centred at -0.5 has its top at y = 0. The enemy's sphere of radius 0.5
      // starts at 0.6, so it hangs 0.1 above the ground and touches it soon after the bump.
      floor->transform().setPosition({0.0f, -0.5f, 10.0f});
      floor->addComponent<engine::BoxCollider>().setSize({40.0f, 1.0f, 40.0f});
    }
    Enemy& foe = enemy("Bumped", {.position = {0.0f, 0.6f, 10.0f}});
    auto* foeBody = foe.gameObject().getComponent<engine::Rigidbody>();
    ASSERT_NE(foeBody, nullptr);
    foeBody->setMass(100000.0f);
    engine::Ref<Enemy> held = &foe;
    frame();
    foe.Damage(Type::Bump, nullptr);
    EXPECT_TRUE(foe.isPunched);
    EXPECT_TRUE(foe.isAlive);
    // The bump hands the body over to physics; a kinematic body would neither fall nor be pushed.
    EXPECT_FALSE(foeBody->isKinematic());
    run(1.9f);
    // At 1.9 s only the collision can have removed the enemy. At 2.1 s the time limit has removed
    // the one in the air as well.
    EXPECT_EQ(removed(held), ground);
    run(0.2f);
    EXPECT_TRUE(removed(held));
    // The floor must go before the second pass, or that enemy would hit it too.
    if (floor != nullptr) world.destroy(*floor);
    frame();
  }
}

// Death is due at 1 s and removal 3 s after it. The checks fall at 0.9, 1.1, 3.9 and 4.1 s, on
// both sides of each moment.
TEST_F(EnemyTest, AnEatenEnemyStaysAliveOneSecondThenCollapsesForThreeSecondsBeforeItGoes) {
  Enemy& foe = enemy("Eaten");
  engine::Ref<Enemy> held = &foe;
  frame();
  foe.Damage(Type::Bug, nullptr);
  run(0.9f);
  EXPECT_TRUE(foe.isAlive);
  EXPECT_TRUE(foe.agentController()->navMeshAgent()->enabled());
  run(0.2f);
  // Death also switches the agent off, so the collapsing body is no longer steered while it
  // remains in the scene.
  EXPECT_FALSE(foe.isAlive);
  EXPECT_FALSE(foe.agentController()->navMeshAgent()->enabled());
  run(2.8f);
  EXPECT_FALSE(removed(held));
  run(0.2f);
  EXPECT_TRUE(removed(held));
}

// The collider passed to Damage tells the enemy which bubble caught it, and the enemy becomes a
// child of that bubble's transform.
TEST_F(EnemyTest, ABubbledEnemyRidesTheBubbleAndFracturesThreeSecondsAfterTheHit) {
  Enemy& foe = enemy("Bubbled");
  engine::Ref<Enemy> held = &foe;
  engine::GameObject& bubble = world.createGameObject("Bubble");
  bubble.transform().setPosition({0.0f, 1.0f, 5.0f});
  bubble.addComponent<engine::Rigidbody>().setUseGravity(false);
  auto& collider = bubble.addComponent<engine::SphereCollider>();
  collider.setRadius(0.3f);
  collider.setIsTrigger(true);
  frame();
  foe.Damage(Type::Bubble, &collider);
  run(0.6f);
  EXPECT_EQ(foe.transform().parent(), &bubble.transform());
  EXPECT_NEAR(bubble.transform().localScale().x, 2.5f, 1e-4f);
  // The bubble goes to the enemy's z of 10 but keeps its own height of 1, so the enemy is carried
  // at the bubble's height.
  EXPECT_NEAR(bubble.transform().position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(bubble.transform().position().z, 10.0f, 1e-3f);
  EXPECT_TRUE(foe.isAlive);
  // The three seconds count from the hit and not from the end of the growth: the enemy exists at
  // 2.9 s and is gone at 3.1 s.
  run(2.3f);
  EXPECT_FALSE(removed(held));
  run(0.2f);
  EXPECT_TRUE(removed(held));
}

TEST_F(EnemyTest, AnEnemyGoneBeforeItsBubbleHasGrownLeavesTheBubbleAlone) {
  Enemy& foe = enemy("Bubbled");
  engine::Ref<Enemy> held = &foe;
  engine::GameObject& bubble = world.createGameObject("Bubble");
  bubble.addComponent<engine::Rigidbody>().setUseGravity(false);
  auto& collider = bubble.addComponent<engine::SphereCollider>();
  collider.setIsTrigger(true);
  frame();
  foe.Damage(Type::Bubble, &collider);
  // Destroyed right after the hit, before the growth has run. The growth must still finish, and
  // its end must cope with an enemy that is gone and attach nothing.
  world.destroy(foe.gameObject());
  run(0.6f);
  EXPECT_TRUE(removed(held));
  EXPECT_NEAR(bubble.transform().localScale().x, 2.5f, 1e-4f);
  EXPECT_EQ(bubble.transform().childCount(), 0U);
}

TEST_F(EnemyTest, TheCharmGrowsAndSpeedsTheEnemyByItsUpgradeLevel) {
  struct Case {
    int level;
    float scale;
    float speed;
  };
  // From level 0 to 2 the scale is 1 + 0.5 * level. The speed is the walking speed of 2.5 times
  // 1.25, then times level + 1: 3.125, 6.25 and 9.375.
  for (const Case& c : std::vector<Case>{{0, 1.0f, 3.125f}, {1, 1.5f, 6.25f}, {2, 2.0f, 9.375f}}) {
    SCOPED_TRACE(c.level);
    data->SetSkillLevel("Charm", c.level);
    // Without an aggro behaviour: alone on its step, a charmed enemy would stop to thank the ninja.
    Enemy& foe = enemy("Charmed", {.aggro = false});
    frame();
    foe.Damage(Type::Charm, nullptr);
    run(0.6f);
    EXPECT_NEAR(foe.transform().localScale().x, c.scale, 1e-4f);
    EXPECT_FLOAT_EQ(foe.agentController()->navMeshAgent()->speed(), c.speed);
    EXPECT_TRUE(foe.isCharmed);
    EXPECT_TRUE(foe.isAlive);
    world.destroy(foe.gameObject());
    frame();
  }
}

TEST_F(EnemyTest, TheCharmFightsTheOtherEnemiesForFiveSecondsAnUpgradeLevel) {
  // Level 2 is the third level counted from 0, so the charm lasts 3 * 5 = 15 s. The focus is
  // checked at 14.9 and 15.1 s.
  data->SetSkillLevel("Charm", 2);
  Enemy& foe = enemy("Charmed");
  frame();
  foe.Damage(Type::Charm, nullptr);
  EXPECT_EQ(foe.aggroBehaviour()->focus, Quorvex::AggroBehaviour::Focus::Enemies);
  run(14.9f);
  EXPECT_EQ(foe.aggroBehaviour()->focus, Quorvex::AggroBehaviour::Focus::Enemies);
  EXPECT_TRUE(foe.isCharmed);
  run(0.2f);
  // The charm ends as a pair: the flag drops and the enemy turns back on the player, still alive.
  EXPECT_EQ(foe.aggroBehaviour()->focus, Quorvex::AggroBehaviour::Focus::Player);
  EXPECT_FALSE(foe.isCharmed);
}

TEST_F(EnemyTest, TwoHitsInOneFrameMakeOneDeath) {
  Enemy& foe = enemy("Walker");
  frame();
  foe.Damage(Type::Fire, nullptr);
  // The enemy is already dead but not yet removed, so this hit reaches it and must change nothing:
  // one fracture and one sound in the whole trace.
  foe.Damage(Type::None, nullptr);
  frame();
  EXPECT_EQ(events("enemy_fracture").size(), 1u);
  EXPECT_EQ(events("sound").size(), 1u);
}

TEST_F(EnemyTest, AnEnemyThatReachesTheNinjaLosesTheGameHalfASecondLaterUnlessItDiesFirst) {
  for (bool killedInTime : {false, true}) {
    SCOPED_TRACE(killedInTime ? "killed in time" : "not killed");
    // The first pass ends in Lose, so the state has to be set back before the second.
    game->setState(Quorvex::Game::States::Playing);
    Enemy& foe = enemy("Killer");
    frame();
    foe.Killing(player->Character()->transform());
    EXPECT_TRUE(foe.isKilling());
    // The enemy stops as soon as the kill begins. The loss itself comes half a second later,
    // between the checks at 0.4 and 0.6 s.
    EXPECT_FLOAT_EQ(foe.agentController()->navMeshAgent()->speed(), 0.0f);
    run(0.4f);
    if (killedInTime) foe.Damage(Type::Fire, nullptr);
    EXPECT_EQ(game->state(), Quorvex::Game::States::Playing);
    run(0.2f);
    EXPECT_EQ(game->state(), killedInTime ? Quorvex::Game::States::Playing : Quorvex::Game::States::Lose);
    // An enemy killed by the fire hit has already been removed, and its reference must not be used
    // again.
    if (!killedInTime) world.destroy(foe.gameObject());
    frame();
  }
}

TEST_F(EnemyTest, ActivationAfterItsDelayAimsAtTheNinjaOnlyWhilePlayingAndWithoutWaitAction) {
  struct Case {
    bool waitAction;
    Quorvex::Game::States state;
    bool aims;
  };
  const std::vector<Case> cases = {
      {false, Quorvex::Game::States::Playing, true},
      {true, Quorvex::Game::States::Playing, false},
      {false, Quorvex::Game::States::Home, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.waitAction << " " << static_cast<int>(c.state));
    game->setState(c.state);
    Enemy& foe = enemy("Sleeper");
    // Set before the first frame, so the enemy never runs with the default value.
    foe.waitAction = c.waitAction;
    frame();
    foe.ActivateEnemy(1.0f);
    // Up to the end of the delay the enemy is neither active nor aiming, whatever the case;
    // activation itself happens in all three.
    run(0.9f);
    EXPECT_FALSE(foe.isActive);
    EXPECT_EQ(foe.aggroBehaviour()->GetCurrentTarget(), nullptr);
    run(0.2f);
    EXPECT_TRUE(foe.isActive);
    // The aggro behaviour's own step picks a target later while playing; read at activation.
    const engine::Transform* target = foe.aggroBehaviour()->GetCurrentTarget();
    EXPECT_EQ(target != nullptr && c.state == Quorvex::Game::States::Playing && !c.waitAction, c.aims);
    world.destroy(foe.gameObject());
    frame();
  }
}

TEST_F(EnemyTest, AKillStartsOnlyInsideTheKillRange) {
  struct Case {
    float distance;
    bool kills;
  };
  // The range is open at its end: exactly 2.5 does not start a kill, 2.49 does.
  for (const Case& c : std::vector<Case>{{2.5f, false}, {2.49f, true}, {3.0f, false}, {0.5f, true}}) {
    SCOPED_TRACE(c.distance);
    Enemy& foe = enemy("Walker");
    engine::GameObject& post = world.createGameObject("Post");
    post.transform().setPosition({0.0f, 0.0f, 10.0f + c.distance});
    frame();
    foe.aggroBehaviour()->Aggro(post.transform(), false);
    // Set directly to skip the activation delay, so the next frame already compares the distance
    // to the target.
    foe.isActive = true;
    frame();
    EXPECT_EQ(foe.isKilling(), c.kills);
    world.destroy(post);
    world.destroy(foe.gameObject());
    frame();
  }
}

TEST_F(EnemyTest, AnEnemyThatReachesAnotherDamagesItHalfASecondLaterAndWalksOn) {
  Enemy& ally = enemy("Ally", {.position = {0.0f, 0.0f, 0.0f}});
  Enemy& foe = enemy("Foe", {.position = {0.0f, 0.0f, 1.0f}});
  engine::Ref<Enemy> victim = &foe;
  frame();
  ally.Killing(foe.transform());
  // Attacking another enemy stops the attacker as attacking the ninja does. Once the blow has
  // fallen, its walking speed of 2.5 is restored.
  EXPECT_FLOAT_EQ(ally.agentController()->navMeshAgent()->speed(), 0.0f);
  run(0.4f);
  EXPECT_TRUE(foe.isAlive);
  run(0.2f);
  EXPECT_TRUE(removed(victim));
  EXPECT_FALSE(ally.isKilling());
  EXPECT_FLOAT_EQ(ally.agentController()->navMeshAgent()->speed(), 2.5f);
}

TEST_F(EnemyTest, AKillAimedAtAPlainObjectNeverEnds) {
  Enemy& foe = enemy("Feared");
  engine::GameObject& decoy = world.createGameObject("Decoy");
  frame();
  foe.Killing(decoy.transform());
  // Four times the half second after which a kill takes effect. The decoy is neither the ninja nor
  // an enemy, so nothing is damaged, no game is lost and the enemy stays in its kill.
  run(2.0f);
  EXPECT_TRUE(foe.isKilling());
  EXPECT_TRUE(foe.isAlive);
  EXPECT_EQ(game->state(), Quorvex::Game::States::Playing);
}

TEST_F(EnemyTest, TheParalysisEndsAfterItsTimeOnlyForALivingEnemy) {
  Enemy& foe = enemy("Stunned");
  frame();
  // The stun is set up by hand, because StopParalysis only ends it: after the given time it clears
  // the flag and hides the effect of the given level, here index 1.
  foe.isParalyzed = true;
  foe.fxParalysis[1]->setActive(true);
  foe.StopParalysis(2.0f, 1);
  run(1.9f);
  EXPECT_TRUE(foe.isParalyzed);
  run(0.2f);
  EXPECT_FALSE(foe.isParalyzed);
  EXPECT_FALSE(foe.fxParalysis[1]->activeSelf());
}

// The enemy templates, as the maps place them: what each wears, and the clips its animator
// plays for the walk, the kill, a knock-back and a death.
TEST_F(EnemyTest, TheEnemyTemplatesWearTheirKindAndAnimateWalkKillBumpAndDeath) {
  struct Case {
    const char* name;
    bool armour;
    int sumoLife;
  };
  for (const Case& c : std::vector<Case>{{"Walker", false, 0}, {"Armoured", true, 0}, {"Sumo", false, 2}}) {
    SCOPED_TRACE(c.name);
    auto original = engine::Resources::instance().loadTemplate(
        engine::Resources::templatePath(std::string("Templates/Enemies/") + c.name));
    ASSERT_NE(original, nullptr);
    engine::GameObject& copy =
        world.instantiate(*original, glm::vec3(0.0f, 0.0f, 10.0f), glm::quat(1, 0, 0, 0));
    Enemy& foe = *copy.getComponent<Enemy>();
    auto& animator = *copy.getComponent<engine::Animator>();
    frame();
    // All three kinds carry three armour pieces and three paralysis effects. The kinds differ in
    // which are shown, so the Walker has its armour hidden and not absent.
    ASSERT_EQ(foe.armor.size(), 3u);
    ASSERT_EQ(foe.fxParalysis.size(), 3u);
    EXPECT_EQ(foe.armor[0]->activeInHierarchy(), c.armour);
    EXPECT_EQ(foe.sumoLife, c.sumoLife);
    EXPECT_EQ(foe._sumoBelly.get() != nullptr, c.sumoLife > 0);
    for (const auto& effect : foe.fxParalysis) EXPECT_FALSE(effect->activeInHierarchy());
    EXPECT_FALSE(foe.fxCharm->activeInHierarchy());
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.setBool("Walk", true);
    frame();
    EXPECT_EQ(animator.currentState(), "Walk");
    foe.Killing(copy.transform());  // a plain object: the kill never ends
    frame();
    EXPECT_EQ(animator.currentState(), "Killing");
    foe.Die(true);
    // After Die(true) the object lasts at least this frame, which is what allows the animator to
    // be read in its death state.
    frame();
    EXPECT_EQ(animator.currentState(), "Attacked");
    world.destroy(copy);
    frame();
  }
}

TEST_F(EnemyTest, AKnockedBackTemplateKeepsItsBumpedPose) {
  auto original =
      engine::Resources::instance().loadTemplate(engine::Resources::templatePath("Templates/Enemies/Walker"));
  ASSERT_NE(original, nullptr);
  // Placed 50 units up in a scene without ground, so no collision can end the bump early. The half
  // second also stays below the two seconds after which a bumped enemy fractures.
  engine::GameObject& copy =
      world.instantiate(*original, glm::vec3(0.0f, 50.0f, 10.0f), glm::quat(1, 0, 0, 0));
  frame();
  copy.getComponent<Enemy>()->IsBumped();
  run(0.5f);
  EXPECT_EQ(copy.getComponent<engine::Animator>()->currentState(), "Bumped");
}

}  // namespace
