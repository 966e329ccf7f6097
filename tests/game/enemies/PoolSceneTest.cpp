/*
 * Checks the fragment pools of a booted scene from first request to reset. A test takes a broken
 * copy either by asking the pool manager for a part type or by breaking a prop or an enemy's
 * armour, then looks at its pieces, their bodies and materials, and the pool's turn counter.
 * PlaceFractures shows a copy's pieces and PosReplaceFractures takes them back, and the tests
 * follow that cycle through rendering state, physics queries, trigger events and allocation
 * counts. The scene tests boot first, because the pools are reached through the resources manager;
 * the last test only loads template text and needs no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/TemplateLoader.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ItemPool.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "game/world/DestructibleObjet.h"
#include "game/world/ResourcesManager.h"
#include "game/world/TemplateSpawner.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/counting/AllocationCounter.h"

namespace QuorvexTest {
namespace {

using Quorvex::PartType;

class PoolSceneTest : public SceneFixture {};

// Walks the part types by number, so the name table has to follow the order of the enum from zero.
// The second half shows one copy and lets the game's own step to the next level hide it again.
TEST_F(PoolSceneTest, TheSceneServesEveryPartTypeFromHiddenCopiesAndResetsThemOnTheNextLevel) {
  boot(1);
  Quorvex::PoolManager* pools = Quorvex::QXBehaviour::resourcesManager()->poolManager.get();
  ASSERT_NE(pools, nullptr) << "the catalogue reaches the scene's pools";
  for (std::size_t t = 0; t < Quorvex::PART_TYPE_NAMES.size(); ++t) {
    const auto type = static_cast<PartType>(t);
    Quorvex::PoolObjFracture* copy = pools->GetFracturePrefab(type);
    ASSERT_NE(copy, nullptr) << Quorvex::PART_TYPE_NAMES[t];
    EXPECT_EQ(copy->partType, type);
    ASSERT_GT(copy->rbFractures.size(), 1u) << Quorvex::PART_TYPE_NAMES[t];
    for (std::size_t i = 0; i < copy->rbFractures.size(); ++i) {
      // Body i, mesh i and child i all belong to the same piece; the other tests rely on this
      // shared index too.
      EXPECT_NE(copy->rbFractures[i].get(), nullptr);
      EXPECT_NE(copy->meshFractures[i].get(), nullptr);
      EXPECT_FALSE(copy->transform().child(i).gameObject().activeSelf()) << "copies rest hidden";
    }
  }
  Quorvex::PoolObjFracture* head = pools->GetFracturePrefab(PartType::Head);
  head->PlaceFractures(pools->transform(), nullptr, 1.0f, false, Quorvex::SkillInfos::SkillType::None);
  // Without this check the last expectation would also pass if the pieces had never been shown.
  ASSERT_TRUE(head->transform().child(0).gameObject().activeSelf());
  game->Next(false);
  EXPECT_FALSE(head->transform().child(0).gameObject().activeSelf())
      << "the next level starts with no fragments";
}

// Breaks a real prop template and finds the copy it used through the pool's turn counter, then
// compares place, scale, material and motion with the prop.
TEST_F(PoolSceneTest, ABrokenPropLeavesTheNextFragmentSetOfItsTypeAtItsPlaceInItsMaterial) {
  struct Case {
    const char* prop;
    PartType pool;
    float scale;
  };
  // The template's name need not match its pool: the crate breaks into Box pieces. The 1.5 scale
  // shows that the copy takes over the prop's size and not just its position.
  const Case cases[] = {{"Templates/Props/Crate", PartType::Box, 1.0f},
                        {"Templates/Props/Barrel", PartType::Barrel, 1.5f}};
  boot(1);
  Quorvex::PoolManager& pools = *Quorvex::QXBehaviour::resourcesManager()->poolManager.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    Quorvex::ItemPool& pool = *pools.itemPools[static_cast<std::size_t>(c.pool)];
    const int before = pool.currentPooledObject;
    const auto original = Quorvex::TemplateSpawner::Load(c.prop);
    ASSERT_NE(original, nullptr);
    const glm::vec3 at(4.0f, 0.0f, 30.0f);
    engine::GameObject& prop = world.instantiate(*original, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    prop.transform().setLocalScale(glm::vec3(c.scale));
    // The prop lives through one frame before it is broken.
    frame();
    auto* breakable = prop.getComponent<Quorvex::DestructibleObjet>();
    ASSERT_NE(breakable, nullptr);
    breakable->Break();

    // maxSize is the highest index, not the number of copies, hence the + 1 in the modulus. With
    // maxSize 3 the turn runs 0, 1, 2, 3 and then (3 + 1) % 4 = 0. The counter names the copy
    // handed out last, so it also picks the copy checked below.
    ASSERT_EQ(pool.currentPooledObject, (before + 1) % (pool.maxSize + 1)) << "one set taken, in turn";
    const Quorvex::PoolObjFracture& copy =
        *pool.objFractureList[static_cast<std::size_t>(pool.currentPooledObject)];
    EXPECT_EQ(copy.transform().position(), at);
    EXPECT_EQ(copy.transform().localScale(), glm::vec3(c.scale));
    for (std::size_t i = 0; i < copy.rbFractures.size(); ++i) {
      EXPECT_TRUE(copy.transform().child(i).gameObject().activeSelf());
      const engine::Material* look = copy.meshFractures[i]->sharedMaterial();
      ASSERT_NE(look, nullptr);
      EXPECT_EQ(look->name, "Wood");
    }
    // Blown apart from the prop's place: every piece moves away from it.
    frame();
    // A positive dot product means the velocity points away from the break point: an offset of (1,
    // 0, 0) with velocity (2, -1, 0) gives 2, while a piece moving straight sideways gives 0 and
    // fails.
    for (std::size_t i = 0; i < copy.rbFractures.size(); ++i) {
      const engine::Rigidbody& piece = *copy.rbFractures[i];
      EXPECT_GT(glm::dot(piece.position() - at, piece.velocity()), 0.0f) << "piece " << i;
    }
  }
}

// Counts allocations around the request, take-back and show of each copy, through every pool. The
// loop includes maxSize itself, so one turn reaches each copy once.
TEST_F(PoolSceneTest, ShowingAndTakingBackTheScenesFragmentsCreatesNothing) {
  boot(1);
  engine::Trace::close();  // trace lines are text of their own
  Quorvex::PoolManager& pools = *Quorvex::QXBehaviour::resourcesManager()->poolManager.get();
  const engine::Transform& at = pools.transform();
  // Three turns of every pool: each copy shown once, then taken back from where its pieces lie,
  // twice. The first take-back may grow the world's list of running behaviours once (the pieces
  // leave and join it in one frame); from then on a turn allocates nothing either.
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    long allocations = 0;
    for (const engine::Ref<Quorvex::ItemPool>& pool : pools.itemPools) {
      for (int i = 0; i <= pool->maxSize; ++i) {
        // Made afresh inside the loop, so the frame and the test's own bookkeeping between copies
        // stay out of the count.
        const AllocationCounter counter;
        Quorvex::PoolObjFracture* copy = pools.GetFracturePrefab(pool->poolType);
        copy->PosReplaceFractures();
        copy->PlaceFractures(at, nullptr, 1.0f, true, Quorvex::SkillInfos::SkillType::Fire,
                             at.position() + glm::vec3(0.0f, -1.0f, 0.0f));
        allocations += counter.count();
      }
    }
    // Turn 0 takes back copies that were not yet shown by this test, so turn 1 is the first to
    // take back visible pieces and is the one allowed to allocate.
    if (turn != 1) {
      EXPECT_EQ(allocations, 0);
    }
    // Lets the shown pieces move, so the next turn takes them back from somewhere other than their
    // starting pose.
    frame();
  }
}

// Hears the trigger contacts of its object, by the names of the other objects.
class Probe final : public engine::Behaviour {
  ENGINE_COMPONENT(Probe)

 public:
  void onTriggerEnter(engine::Collider& other) override {
    heard.push_back("enter " + other.gameObject().name());
  }
  void onTriggerExit(engine::Collider& other) override {
    heard.push_back("exit " + other.gameObject().name());
  }
  // Hands over what was heard and leaves the list empty, so each check sees only the contacts
  // since the one before.
  std::vector<std::string> take() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;
};

// A piece taken back into its pool is gone for the world wherever it rests: no trigger hears it,
// no ray or overlap finds it and the simulation leaves it where it is; handed out again, it is
// all of that again at once.
TEST_F(PoolSceneTest, APieceInItsPoolIsAbsentUntilItsCopyIsHandedOutAgain) {
  boot(1);
  Quorvex::PoolManager& pools = *Quorvex::QXBehaviour::resourcesManager()->poolManager.get();
  Quorvex::PoolObjFracture& copy = *pools.GetFracturePrefab(PartType::Head);
  engine::GameObject& place = world.createGameObject("place");
  place.transform().setPosition({50.0f, 30.0f, 50.0f});
  engine::GameObject& piece = copy.transform().child(0).gameObject();
  engine::GameObject& probeObject = world.createGameObject("probe");
  engine::Rigidbody& probeBody = probeObject.addComponent<engine::Rigidbody>();
  // Kinematic, so gravity leaves the probe where the test puts it; as a trigger it reports the
  // piece without pushing it.
  probeBody.setIsKinematic(true);
  auto& probeShape = probeObject.addComponent<engine::SphereCollider>();
  probeShape.setRadius(0.02f);
  probeShape.setIsTrigger(true);
  Probe& probe = probeObject.addComponent<Probe>();

  // Whether the world finds the piece at `at` by a ray from above and by an overlap there.
  const auto found = [&](const glm::vec3& at) {
    // The ray starts 3 above the point and is 10 long, so it ends 7 below it. Only a first hit on
    // the piece itself counts.
    const auto hit = physics.raycast(at + glm::vec3(0.0f, 3.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f);
    std::array<engine::Collider*, 8> overlaps{};
    const int count = physics.overlapSphereNonAlloc(at, 0.01f, overlaps.data(), 8);
    const bool overlapped = std::any_of(overlaps.begin(), overlaps.begin() + count,
                                        [&](engine::Collider* c) { return &c->gameObject() == &piece; });
    const bool rayHit = hit.has_value() && &hit->collider->gameObject() == &piece;
    // Both queries have to agree, so a false result means that neither of them found the piece.
    EXPECT_EQ(rayHit, overlapped);
    return rayHit && overlapped;
  };
  // Works on the same copy each time instead of asking the pool, whose turn would move on to
  // another one.
  const auto handOut = [&] {
    copy.PosReplaceFractures();
    copy.PlaceFractures(place.transform(), nullptr, 1.0f, false, Quorvex::SkillInfos::SkillType::None);
  };

  handOut();
  const glm::vec3 shown = piece.transform().position();
  probeObject.transform().setPosition(shown);
  // Asked before any frame has run: the queries must see the piece as soon as it is handed out,
  // while the enter event is checked after a step.
  EXPECT_TRUE(found(shown));
  frame();
  EXPECT_EQ(probe.take(), std::vector<std::string>{"enter Piece0"});

  copy.PosReplaceFractures();
  // No frame lies between the take-back and this check, so the exit has to be delivered during the
  // call itself.
  EXPECT_EQ(probe.take(), std::vector<std::string>{"exit Piece0"});
  const glm::vec3 resting = piece.transform().position();
  // The probe now sits right on the pooled piece, so silence over the next five frames shows that
  // the piece is absent and not merely out of reach.
  probeObject.transform().setPosition(resting);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(probe.take(), std::vector<std::string>{});
  EXPECT_FALSE(found(resting));
  EXPECT_EQ(piece.transform().position(), resting) << "a pooled piece does not fall";

  handOut();
  EXPECT_TRUE(found(piece.transform().position()));
  frame();
  // The probe has not moved since the piece rested, so the piece must reappear within its small
  // reach to be heard.
  EXPECT_EQ(probe.take(), std::vector<std::string>{"enter Piece0"});
}

// Every enemy template that wears armour, armoured as a placement makes it, breaks that armour
// into the pieces of the scene's pools: one copy of each armour part (and of the mount's armour
// for a rider) shown where the enemy wore that part, and nothing asked for goes missing.
TEST_F(PoolSceneTest, TheArmourOfEveryShippedEnemyBreaksIntoPiecesWhereItWasWorn) {
  // Pairs a part type with the path, below the enemy's root, of the object that shows it while
  // worn.
  struct Worn {
    PartType part;
    const char* piece;
  };
  const Worn worn[] = {{PartType::Armor, "Armor/Plate"},
                       {PartType::Helmet, "Armor/Helmet"},
                       {PartType::Shield, "Armor/Shield"},
                       {PartType::AlpagaArmor, "Armor/Barding"}};
  boot(1);
  engine::Trace::openMemory();
  Quorvex::PoolManager& pools = *Quorvex::QXBehaviour::resourcesManager()->poolManager.get();
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(content / "Templates/Enemies")) {
    const auto original = Quorvex::TemplateSpawner::Load("Templates/Enemies/" + entry.path().stem().string());
    ASSERT_NE(original, nullptr) << entry.path();
    const auto* wearer = original->root().getComponent<Quorvex::Enemy>();
    // Read from the template itself, so templates without an enemy or without armour are skipped
    // before anything is instantiated.
    if (wearer == nullptr || wearer->armor.empty()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    // The running count also spaces the enemies along x: 0, 6, 12 and so on.
    const glm::vec3 at(6.0f * static_cast<float>(checked++), 0.0f, 40.0f);
    engine::GameObject& made = world.instantiate(*original, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* enemy = made.getComponent<Quorvex::Enemy>();
    // Set before the first frame, so the enemy is already armoured when that frame runs.
    enemy->isArmor = true;
    frame();
    // Filled in the order of the worn table, so before[i] belongs to worn[i].
    std::vector<int> before;
    for (const Worn& w : worn)
      before.push_back(pools.itemPools[static_cast<std::size_t>(w.part)]->currentPooledObject);

    enemy->BreakArmor();
    for (std::size_t i = 0; i < std::size(worn); ++i) {
      const engine::Transform* piece = made.transform().find(worn[i].piece);
      // An enemy need not wear all the parts; a path its template lacks is passed over.
      if (piece == nullptr) continue;
      SCOPED_TRACE(Quorvex::PartTypeName(worn[i].part));
      const Quorvex::ItemPool& pool = *pools.itemPools[static_cast<std::size_t>(worn[i].part)];
      ASSERT_EQ(pool.currentPooledObject, (before[i] + 1) % (pool.maxSize + 1)) << "one copy handed out";
      const Quorvex::PoolObjFracture& copy =
          *pool.objFractureList[static_cast<std::size_t>(pool.currentPooledObject)];
      EXPECT_LT(glm::distance(copy.transform().position(), piece->position()), 1e-3f);
      // activeInHierarchy also requires the copy and its parents to be active, not just the piece.
      for (std::size_t k = 0; k < copy.rbFractures.size(); ++k)
        EXPECT_TRUE(copy.transform().child(k).gameObject().activeInHierarchy()) << "piece " << k;
    }
    world.destroy(made);
    frame();
  }
  // Guards against an empty pass, since a directory with no armoured enemy would skip every check
  // above.
  EXPECT_GE(checked, 4) << "the walker, armoured, rider and boss templates at least";
  for (const std::string& line : engine::Trace::lines())
    EXPECT_EQ(line.find("fracture_part_missing"), std::string::npos) << line;
  engine::Trace::close();
}

// Loads a one-component prop from text twice, differing only in the fragment type, to show that a
// name outside the part types is reported and not replaced by a default.
TEST(PropFragmentsContentTest, AFragmentTypeIsReadByNameAndAnUnknownOneIsAContentError) {
  // No scene is booted here, so the component types must be registered before the loader can
  // resolve DestructibleObjet by name.
  Quorvex::RegisterGameComponents();
  const engine::TemplateLoader loader;
  auto prop = [&](const char* type) {
    return loader.loadText(
        std::string(R"({"name": "Prop", "root": {"components": [{"type": "DestructibleObjet",
        "fields": {"fracturable": true, "typeFract": ")") +
            type + R"("}}]}})",
        "Prop.json");
  };
  const auto barrel = prop("Barrel");
  // The message is evaluated only when the assertion fails, so front() is not called on the empty
  // error list of a good load.
  ASSERT_TRUE(barrel.ok()) << barrel.errors.front().toString();
  const auto* breakable = barrel.value->root().getComponent<Quorvex::DestructibleObjet>();
  ASSERT_NE(breakable, nullptr);
  EXPECT_EQ(breakable->typeFract, PartType::Barrel);

  // Crate names a prop template, not a part type; the crate's own pieces are of type Box.
  const auto crate = prop("Crate");
  ASSERT_FALSE(crate.ok());
  EXPECT_EQ(crate.errors.front().file, "Prop.json");
  // The path leads to the exact field, with 0 as the component's index in the root's list, so an
  // author can find the wrong value.
  EXPECT_EQ(crate.errors.front().path, "/root/components/0/fields/typeFract");
}

}  // namespace
}  // namespace QuorvexTest
