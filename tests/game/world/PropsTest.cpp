/*
 * Drives breakable props, hostages, cages and coin bursts inside a small world that is stepped by
 * hand. The fixture boots the services, a game with menus, a coin counter and a stored coin total,
 * then opens an in-memory trace. Tests build or spawn a prop, usually call its trigger callback
 * directly instead of waiting for physics, and then read component state, the game state, the coin
 * totals or the number of traced events. Several results only show after further frames, so the
 * place of each frame() or run() call is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/Enemy.h"
#include "game/player/SkillInfos.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuGame.h"
#include "game/world/Box.h"
#include "game/world/Cage.h"
#include "game/world/CoinGenerator.h"
#include "game/world/DestructibleObjet.h"
#include "game/world/GenerateHostage.h"
#include "game/world/Hostage.h"
#include "game/world/TemplateSpawner.h"
#include "tests/support/GameScene.h"

namespace {

using Quorvex::DestructibleObjet;
using Quorvex::Hostage;
using States = Quorvex::Game::States;

// One step is 0.02 s, so run(0.2f) makes ten steps.
constexpr float kFrame = 1.0f / 50.0f;

// Stands for an explosive barrel: the props know one by its component's name.
class TNT : public engine::Behaviour {
  ENGINE_COMPONENT(TNT)
};

// Counts trace lines, not occurrences. The name is searched together with its quotes, so
// "prop_broken" does not match a longer name that merely starts the same way.
int traced(std::string_view event) {
  const std::string key = "\"" + std::string(event) + "\"";
  const auto& lines = engine::Trace::lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(key) != std::string::npos;
  }));
}

// Members are destroyed in reverse order, tweens before world and world before store. TearDown
// runs ahead of all of that, while everything the services may refer to still exists.
class PropsTest : public ::testing::Test {
 protected:
  // The preference store is set before the services boot, and the trace is opened last, after one
  // settling frame, so that events from the setup do not enter the counts. A failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    engine::PreferenceStore::setCurrent(&store);
    ASSERT_TRUE(QuorvexTest::BootServices(world));
    world.addSystem(engine::FramePhase::Tweens, tweens);
    game = &QuorvexTest::AddGameWithMenus(world);
    data = &world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
    game->menuGame->coinDisplay = &world.createGameObject("Coins").addComponent<Quorvex::CoinDisplay>();
    frame();
    engine::Trace::openMemory();
  }
  void TearDown() override {
    engine::Trace::close();
    QuorvexTest::ShutDownServices(world);
  }
  void frame() { world.step(kFrame); }
  // Stopping half a frame early absorbs the rounding that builds up in t. For 0.2 s the limit is
  // 0.19, so the last step starts at about 0.18 and ten are made; comparing with 0.2 itself could
  // let an eleventh through.
  void run(float seconds) {
    for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
  }
  // Each call instantiates the template anew, so repeated calls with one name give separate
  // objects.
  engine::GameObject& spawn(std::string_view name) {
    auto original = Quorvex::TemplateSpawner::Load(name);
    EXPECT_NE(original, nullptr) << name;
    return world.instantiate(*original);
  }
  // A jutsu part touching props: tagged as the player's skills unless told otherwise.
  engine::GameObject& skill(std::string tag = "PlayerSkill") {
    engine::GameObject& object = world.createGameObject("Skill");
    object.setTag(std::move(tag));
    return object;
  }
  // Trigger callbacks take a collider, not an object. One that is already there is reused, so
  // passing the same object twice does not stack colliders on it.
  engine::Collider& colliderOf(engine::GameObject& object) {
    if (auto* collider = object.getComponent<engine::Collider>()) return *collider;
    return object.addComponent<engine::BoxCollider>();
  }
  // Reads the counter in the menu, which is separate from the stored total that DataManager
  // returns.
  int coinsShown() const { return game->menuGame->coinDisplay->nbCoins(); }

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::TweenManager tweens;
  Quorvex::Game* game = nullptr;
  Quorvex::DataManager* data = nullptr;
};

// Who may break what: the tag of the touching object, whether it belongs to an explosive barrel,
// whether the jutsu spares hostages, and whether the ultimate plays.
struct ContactCase {
  const char* what;
  bool hostage;
  // Copied into the prop: such a crate needs a touching part that is both tagged as a skill and
  // part of an explosive.
  bool tntOnly;
  const char* tag;
  // Puts the TNT component on the parent of the touching part, not on the part itself.
  bool fromExplosive;
  bool notKillHostage;
  bool ultimate;
  bool breaks;
};

// Each row changes few inputs from a neighbouring one, so a failure points at a single rule. The
// TNT-only rows show that neither the tag nor the explosive parent is enough alone, and the last
// rows that the sparing flag protects a hostage but not a crate.
TEST_F(PropsTest, ContactsBreakOnlyWhatTheRulesAllow) {
  const ContactCase cases[] = {
      {"jutsu on a crate", false, false, "PlayerSkill", false, false, false, true},
      {"untagged object on a crate", false, false, "Untagged", false, false, false, false},
      {"jutsu on a tnt-only crate", false, true, "PlayerSkill", false, false, false, false},
      {"explosive part on a tnt-only crate", false, true, "PlayerSkill", true, false, false, true},
      {"untagged explosive part on a tnt-only crate", false, true, "Untagged", true, false, false, false},
      {"hostage-sparing jutsu on a crate", false, false, "PlayerSkill", false, true, false, true},
      {"jutsu on a hostage", true, false, "PlayerSkill", false, false, false, true},
      {"jutsu on a hostage during the ultimate", true, false, "PlayerSkill", false, false, true, false},
      {"hostage-sparing jutsu on a hostage", true, false, "PlayerSkill", false, true, false, false},
  };
  for (const ContactCase& c : cases) {
    // The ultimate is switched on for every row and then reset where the row does not want it, so
    // no row depends on the state its predecessor left.
    game->menuGame->UltimeActive();
    if (!c.ultimate) game->menuGame->ResetSuper();
    engine::GameObject& prop = world.createGameObject("Prop");
    if (c.hostage) prop.addComponent<Hostage>();
    auto& breakable = prop.addComponent<DestructibleObjet>();
    breakable.tntOnly = c.tntOnly;
    engine::GameObject& barrel = world.createGameObject("Barrel");
    if (c.fromExplosive) barrel.addComponent<TNT>();
    // Being a child of the barrel, the part carries no TNT of its own; the breakable has to look
    // up the hierarchy to find it.
    engine::GameObject& part = world.createGameObject("Part", &barrel.transform());
    part.setTag(c.tag);
    part.addComponent<Quorvex::SkillInfos>().notKillHostage = c.notKillHostage;
    // The callback is called by hand and its result read at once, with no frame in between: the
    // decision to break is made inside the call.
    breakable.onTriggerEnter(colliderOf(part));
    EXPECT_EQ(breakable.broken(), c.breaks) << c.what;
  }
}

TEST_F(PropsTest, ACrateBreaksOnce) {
  engine::GameObject& crate = spawn("Templates/Props/Crate");
  auto* breakable = crate.getComponent<DestructibleObjet>();
  auto* collider = crate.getComponent<engine::Collider>();
  engine::Transform* lookAt = crate.transform().find("Look");
  ASSERT_NE(breakable, nullptr);
  ASSERT_NE(collider, nullptr);
  ASSERT_NE(lookAt, nullptr);
  frame();
  // A crate may swap itself for a coin form, which leaves the original inactive. The hits below
  // are meant for a crate that is still showing.
  ASSERT_TRUE(crate.activeSelf());
  engine::GameObject& look = lookAt->gameObject();

  breakable->onTriggerEnter(colliderOf(skill()));
  EXPECT_TRUE(breakable->broken());
  EXPECT_FALSE(look.activeSelf());
  EXPECT_FALSE(collider->enabled());

  // A second hit changes nothing: what the break hid stays as the test leaves it.
  look.setActive(true);
  breakable->onTriggerEnter(colliderOf(skill()));
  EXPECT_TRUE(look.activeSelf());
  // One line for two hits: the second returns without tracing again.
  EXPECT_EQ(traced("prop_broken"), 1);
}

TEST_F(PropsTest, BreakingDropsHidesAndStopsTheAnimation) {
  engine::GameObject& prop = world.createGameObject("Prop");
  // Created before the other children so that it is the first one, which is the child that Break
  // turns on. Adding another child ahead of it would make the check below look at the wrong
  // object.
  engine::GameObject& ragdoll = world.createGameObject("Ragdoll", &prop.transform());
  ragdoll.setActive(false);
  prop.addComponent<engine::Animator>();
  auto& breakable = prop.addComponent<DestructibleObjet>();
  auto& skin = world.createGameObject("Skin", &prop.transform()).addComponent<engine::MeshRenderer>();
  engine::GameObject& withBody = world.createGameObject("Plank", &prop.transform());
  auto& body = withBody.addComponent<engine::Rigidbody>();
  // Both settings start as the opposite of what is expected after the break, so the checks cannot
  // pass on default values.
  body.setIsKinematic(true);
  body.setUseGravity(false);
  engine::GameObject& withoutBody = world.createGameObject("Ribbon", &prop.transform());
  breakable.skinMeshs = {&skin};
  // One entry has a Rigidbody and one has none, to cover both outcomes: the first is moved to the
  // trash and left to fall, the second is simply hidden.
  breakable.objectsToFall = {&withBody.transform(), &withoutBody.transform()};
  frame();

  breakable.Break();
  EXPECT_FALSE(skin.enabled());
  const auto* animator = prop.getComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(ragdoll.activeSelf()) << "the first child replaces the animated look";
  EXPECT_EQ(withBody.transform().parent(), game->trash.get());
  EXPECT_FALSE(body.isKinematic());
  EXPECT_TRUE(body.useGravity());
  EXPECT_FALSE(withoutBody.activeSelf());
}

TEST_F(PropsTest, AboutOneCrateAndBarrelInFourCarriesCoins) {
  constexpr int kProps = 400;
  for (const char* name : {"Templates/Props/Crate", "Templates/Props/Barrel"}) {
    engine::GameObject& shelf = world.createGameObject(std::string("Shelf") + name);
    // Parented before the first frame, so that the coin forms made in that frame appear on this
    // shelf and can be counted with the props.
    for (int i = 0; i < kProps; ++i) spawn(name).transform().setParent(&shelf.transform());
    frame();
    // Each prop leaves exactly one of its two forms showing; a swapped one's coin form stands
    // beside it under the same parent.
    int showing = 0;
    int coinForms = 0;
    for (engine::Transform* child : shelf.transform().children()) {
      const bool coinForm = child->name().starts_with("Coin");
      coinForms += coinForm ? 1 : 0;
      if (child->gameObject().activeSelf()) ++showing;
      EXPECT_TRUE(!coinForm || child->gameObject().activeSelf()) << name;
    }
    // A swapped prop is hidden while its coin form shows, so the number showing stays at 400. With
    // 100 swaps the shelf would hold 500 children, 400 of them active.
    EXPECT_EQ(showing, kProps) << name;
    EXPECT_EQ(static_cast<int>(shelf.transform().childCount()), kProps + coinForms) << name;
    // The swap is random, so the count is only bounded: 100 expected, 40 either way, thus 60 to
    // 140. For 400 draws at one in four the standard deviation is about 8.7, which leaves the
    // margin more than four deviations wide.
    EXPECT_NEAR(coinForms, kProps / 4, kProps / 10) << name;
  }
}

TEST_F(PropsTest, ACoinBurstPaysEveryCoinAtOnce) {
  const int before = coinsShown();
  engine::GameObject& burst = world.createGameObject("Burst");
  // Kept inactive while its fields are filled, because activating it is what pays and throws the
  // coins.
  burst.setActive(false);
  burst.transform().setPosition({0.0f, 1.0f, 5.0f});
  auto& generator = burst.addComponent<Quorvex::CoinGenerator>();
  generator.nbCoins = 5;
  generator.coin.name = "Templates/Props/Coin";
  burst.setActive(true);
  EXPECT_EQ(coinsShown(), before + 5) << "credited before any coin flies";
  EXPECT_EQ(data->GetCoins(), before + 5) << "and stored";
  std::size_t thrown = 0;
  for (engine::Transform* coin : game->trash->children()) {
    // The trash is a shared parent and may hold other objects, so coins are picked out by name.
    if (coin->name() != "Coin") continue;
    ++thrown;
    // Exact equality holds because no frame has run since the burst: the coins have not begun to
    // move.
    EXPECT_EQ(coin->position(), burst.transform().position());
  }
  EXPECT_EQ(thrown, 5u);
  run(0.5f);
  EXPECT_EQ(coinsShown(), before + 5) << "the flight adds nothing more";
}

// Breaking the hostage leads to the Lose state, read one frame after the hit. The game is put into
// Playing first, as the loss is a change from that state.
TEST_F(PropsTest, AHostageBrokenByAJutsuLosesTheLevel) {
  engine::GameObject& object = spawn("Templates/Props/Hostage");
  frame();
  game->setState(States::Playing);
  object.getComponent<DestructibleObjet>()->onTriggerEnter(colliderOf(skill()));
  frame();
  EXPECT_EQ(game->state(), States::Lose);
  EXPECT_FALSE(object.getComponent<Hostage>()->Bubble->activeSelf());
}

// The same steps as the previous test with the ultimate switched on before the hit, so that call
// alone accounts for the different outcome.
TEST_F(PropsTest, AHostageSparedByTheUltimateKeepsTheLevelGoing) {
  engine::GameObject& object = spawn("Templates/Props/Hostage");
  frame();
  game->setState(States::Playing);
  game->menuGame->UltimeActive();
  object.getComponent<DestructibleObjet>()->onTriggerEnter(colliderOf(skill()));
  frame();
  EXPECT_EQ(game->state(), States::Playing);
  const auto* breakable = object.getComponent<DestructibleObjet>();
  ASSERT_NE(breakable, nullptr);
  EXPECT_FALSE(breakable->broken());
}

TEST_F(PropsTest, AMutationReachingAHostageLosesTheLevel) {
  engine::GameObject& object = spawn("Templates/Props/Hostage");
  auto* found = object.getComponent<Hostage>();
  ASSERT_NE(found, nullptr);
  auto& hostage = *found;
  // The references are taken before the hit because the hostage is destroyed by it. A Ref to a
  // destroyed object reads as null, whereas the plain reference `hostage` must not be used after
  // the next frame.
  const engine::Ref<engine::GameObject> mutated = hostage.Mutation;
  const engine::Ref<Hostage> alive(&hostage);
  ASSERT_NE(mutated.get(), nullptr);
  frame();
  game->setState(States::Playing);
  hostage.onTriggerEnter(colliderOf(skill("Mutation")));
  frame();
  EXPECT_EQ(game->state(), States::Lose);
  EXPECT_EQ(alive.get(), nullptr) << "the hostage is gone";
  ASSERT_NE(mutated.get(), nullptr) << "its mutated form stays";
  EXPECT_TRUE(mutated->activeSelf());
  EXPECT_EQ(traced("hostage_mutated"), 1);
}

// Follows a hostage through three stages: waiting while the captor sleeps, running once it is
// activated if there is a spot to run to, and giving thanks when the captor is destroyed. The
// thanks come with or without a run spot.
TEST_F(PropsTest, AHostageRunsOnlyOnceItsCaptorsFightAndThanksWhenTheyAreGone) {
  struct Case {
    const char* what;
    bool runSpot;
    bool runs;
  };
  for (const Case c : {Case{"with a run spot", true, true}, Case{"without a run spot", false, false}}) {
    engine::GameObject& object = spawn("Templates/Props/Hostage");
    auto& hostage = *object.getComponent<Hostage>();
    if (!c.runSpot) hostage.runSpot = nullptr;
    engine::GameObject& captor = world.createGameObject("Captor");
    auto& enemy = captor.addComponent<Quorvex::Enemy>();
    // The hostage is given a child of the captor, not the object holding the Enemy, so it has to
    // find the Enemy through the parent.
    engine::GameObject& placeholder = world.createGameObject("Placeholder", &captor.transform());
    hostage.enemies = {&placeholder};
    game->setState(States::Playing);
    run(0.2f);
    EXPECT_FALSE(hostage.isRunning()) << c.what << ": the captor still sleeps";
    enemy.ActivateEnemy();
    run(0.2f);
    EXPECT_EQ(hostage.isRunning(), c.runs) << c.what;
    const auto* agent = object.getComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->enabled(), c.runs) << c.what;
    auto* say = hostage.Bubble->getComponentInChildren<engine::Text>(true);
    ASSERT_NE(say, nullptr);
    EXPECT_NE(say->text, "Thanks!") << c.what;
    world.destroy(captor);
    run(0.1f);
    EXPECT_EQ(say->text, "Thanks!") << c.what;
    EXPECT_EQ(say->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) << c.what;
    // Leaving Playing and destroying the hostage keeps the first case from taking part in the
    // second.
    game->setState(States::Home);
    world.destroy(object);
    frame();
  }
}

TEST_F(PropsTest, AHostagePlaceholderHandsOverCaptorsAndSpot) {
  engine::GameObject& step = world.createGameObject("Step");
  engine::GameObject& captor = world.createGameObject("Captor", &step.transform());
  engine::GameObject& spot = world.createGameObject("Spot");
  spot.transform().setPosition({4.0f, 0.0f, 9.0f});
  engine::GameObject& holder = world.createGameObject("HostagePlace", &step.transform());
  // Inactive until prefab, captors and spot are set: activation makes the exchange at once, and
  // the checks below run without a single frame.
  holder.setActive(false);
  holder.transform().setPosition({1.0f, 0.0f, 6.0f});
  auto& place = holder.addComponent<Quorvex::GenerateHostage>();
  place.prefab.name = "Templates/Props/Hostage";
  place.enemies = {&captor};
  place.spot = &spot.transform();
  holder.setActive(true);
  auto* hostage = step.getComponentInChildren<Hostage>(true);
  ASSERT_NE(hostage, nullptr);
  EXPECT_EQ(hostage->transform().position(), glm::vec3(1.0f, 0.0f, 6.0f));
  ASSERT_EQ(hostage->enemies.size(), 1u);
  EXPECT_EQ(hostage->enemies[0].get(), &captor);
  EXPECT_EQ(hostage->runSpot->position(), spot.transform().position());
  // The roles are reversed afterwards: the placeholder ends up inactive beneath the hostage that
  // took its place.
  EXPECT_EQ(holder.transform().parent(), &hostage->transform());
  EXPECT_FALSE(holder.activeSelf());
}

// Covers the whole opening: an untagged touch is ignored, the first skill hit breaks the cage, the
// second is ignored, then the door opens and the fighters are released.
TEST_F(PropsTest, ACageHitTwiceOpensOnceAndItsFightersJoinTheFight) {
  engine::GameObject& object = spawn("Templates/Props/Cage");
  auto* caged = object.getComponent<Quorvex::Cage>();
  ASSERT_NE(caged, nullptr);
  auto& cage = *caged;
  ASSERT_EQ(cage.allies().size(), 2u);
  run(0.2f);
  for (const auto& fighter : cage.allies()) {
    EXPECT_FALSE(fighter.ally->enabled()) << "held while the cage is shut";
    EXPECT_FALSE(fighter.collider->enabled());
  }
  cage.onTriggerEnter(colliderOf(skill("Untagged")));
  EXPECT_FALSE(cage.broken());
  cage.onTriggerEnter(colliderOf(skill()));
  cage.onTriggerEnter(colliderOf(skill()));
  EXPECT_TRUE(cage.broken());
  EXPECT_EQ(traced("cage_broken"), 1);
  EXPECT_FALSE(cage.canvas->activeSelf());
  // The opening takes time, so it is checked in two stages: the door after 1.1 s, and the fighters
  // after 1.5 s more, 2.6 s from the hit.
  run(1.1f);
  EXPECT_TRUE(cage.open()) << "the door has swung open";
  run(1.5f);
  for (const auto& fighter : cage.allies()) {
    EXPECT_TRUE(fighter.animated);
    EXPECT_TRUE(fighter.ally->enabled());
    EXPECT_TRUE(fighter.ally->isActive);
    EXPECT_TRUE(fighter.collider->enabled());
  }
  // One line for each of the two fighters, so neither joins twice.
  EXPECT_EQ(traced("cage_fighter_joins"), 2);
}

}  // namespace
