/*
 * Checks what a FractureManager does to a body at death and at armour break: which pooled
 * fragments appear, where, in which colours and with what push, which items drop and which mark
 * stays on the ground. The fragment tests fill the pools, build a body, run one frame and then
 * call the break methods directly, reading the outcome from the pools, the trace or the trash.
 * Cases in one test share a world, so pools keep turning and the trash keeps growing from case to
 * case. A last test covers the removal of colliders from scenery.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <optional>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Game.h"
#include "game/enemies/ColliderRemover.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ItemPool.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "tests/game/enemies/FractureFixture.h"

namespace QuorvexTest {
namespace {

using Quorvex::FractureManager;
using Quorvex::PartType;
using Quorvex::PoolObjFracture;
using Quorvex::SkillInfos;

using FractureTest = FractureFixture;

// Returns the copy its pool handed out last, through the pool's current index. It needs the pools
// in enum order, and says something only after a copy of that type has been taken.
PoolObjFracture& Shown(Quorvex::PoolManager& pools, PartType type) {
  Quorvex::ItemPool& p = *pools.itemPools[static_cast<std::size_t>(type)];
  return *p.objFractureList[static_cast<std::size_t>(p.currentPooledObject)];
}

// Death and armour break run on the same body, so the expected list of an armour case is the sum
// of both calls.
TEST_F(FractureTest, TheOptionsChooseWhichPartsBreakAtDeathAndAtArmourBreak) {
  struct Case {
    const char* what;
    int options;
    bool armourBreak;
    std::vector<PartType> parts;
  };
  // The parts that break in all the cases. Hair is left out because hasNotHair, a flag that takes
  // something away, removes it.
  const std::vector<PartType> limbs = {PartType::LeftUpLeg,    PartType::RightUpLeg, PartType::LeftDownLeg,
                                       PartType::RightDownLeg, PartType::LeftArm,    PartType::RightArm,
                                       PartType::Head};
  auto with = [&limbs](std::vector<PartType> more) {
    std::vector<PartType> all = limbs;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // For "armoured", death gives the seven limbs and the hair, and the armour break adds armour,
  // helmet and shield: eleven copies, one per type. Adding the alpaca flag brings the animal and
  // its armour, thirteen in all.
  const std::vector<Case> cases = {
      {"plain", FractureManager::None, false, with({PartType::Hair})},
      {"bald", FractureManager::hasNotHair, false, limbs},
      {"mounted", FractureManager::hasAlpaga, false, with({PartType::Hair, PartType::Alpaga})},
      {"armour flag ignored at death", FractureManager::hasArmor, false, with({PartType::Hair})},
      {"no armour to break", FractureManager::None, true, with({PartType::Hair})},
      {"armoured", FractureManager::hasArmor, true,
       with({PartType::Hair, PartType::Armor, PartType::Helmet, PartType::Shield})},
      {"armoured and mounted", FractureManager::hasArmor | FractureManager::hasAlpaga, true,
       with({PartType::Hair, PartType::Alpaga, PartType::Armor, PartType::Helmet, PartType::Shield,
             PartType::AlpagaArmor})},
  };
  // Two copies per type serve seven cases, so the pools must hand the same copies out again in
  // turn.
  poolsForEveryPart(2);
  for (const Case& c : cases) {
    // A new trace per case, so that the counts below start from zero and not from the last body's
    // fragments.
    engine::Trace::openMemory();
    FractureManager& enemy = body(c.what, {0.0f, 0.0f, 10.0f}, c.options);
    frame();
    enemy.BodyFracturation(SkillInfos::SkillType::None);
    if (c.armourBreak) enemy.ArmorFracturation();
    std::map<PartType, int> expected;
    for (PartType p : c.parts) ++expected[p];
    for (std::size_t t = 0; t < Quorvex::PART_TYPE_NAMES.size(); ++t) {
      const auto type = static_cast<PartType>(t);
      // Looking up a type missing from the map gives 0, so a part the case does not list must not
      // have been handed out at all.
      EXPECT_EQ(handedOut(type), expected[type]) << c.what << ": " << Quorvex::PART_TYPE_NAMES[t];
    }
  }
}

TEST_F(FractureTest, FragmentsAppearAtTheirPointsScaledAndDressedLikeTheEnemy) {
  poolsForEveryPart(2);
  FractureManager& enemy = body("Big", {2.0f, 0.0f, 12.0f}, FractureManager::hasArmor);
  // Scaling the body also moves its points: one at local height 0.3 ends up at 0.45 in the world.
  // The fragments must follow both the size and the moved place.
  enemy.transform().setLocalScale(glm::vec3(1.5f));
  frame();
  enemy.BodyFracturation(SkillInfos::SkillType::None);
  enemy.ArmorFracturation();
  for (PartType type : {PartType::Head, PartType::LeftArm, PartType::Helmet}) {
    const PoolObjFracture& copy = Shown(*pools, type);
    EXPECT_EQ(copy.transform().localScale(), glm::vec3(1.5f));
    // The points carry the names of their part types, which is how they are found here, and
    // position() is compared in world space.
    const glm::vec3 point = enemy.transform().find(std::string(Quorvex::PartTypeName(type)))->position();
    EXPECT_LT(glm::distance(copy.transform().position(), point), 1e-4f) << Quorvex::PartTypeName(type);
  }
  const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
  EXPECT_EQ(Shown(*pools, PartType::Hair).meshFractures[0]->drawColour(), red)
      << "hair wears the body material";
  // Copies have two pieces by default, so this looks at the second one; the check above took the
  // first.
  EXPECT_EQ(Shown(*pools, PartType::Shield).meshFractures[1]->drawColour(), grey);
}

TEST_F(FractureTest, OnlyAHitFromARealPointBlowsThePiecesApart) {
  struct Case {
    const char* what;
    std::optional<glm::vec3> point;
    bool pushed;
  };
  // The body stands at z 3 and the real hit comes from z 2, so the push must point towards
  // positive z. A zero point has to behave like no point at all.
  const std::vector<Case> cases = {
      {"no point", std::nullopt, false},
      {"zero point", glm::vec3(0.0f), false},
      {"hit from the front", glm::vec3(0.0f, 0.5f, 2.0f), true},
  };
  // Ordinary gravity would add about 0.2 m/s in one 0.02 s frame, far over the 1e-3 allowed to
  // pieces that were not pushed.
  physics.setGravity(glm::vec3(0.0f));
  // With one copy per type the cases get the same pieces back. The pushed case comes last, so its
  // speed cannot leak into the still ones.
  poolsForEveryPart(1);
  for (const Case& c : cases) {
    // Near the world origin, so a zero point taken for a real one would push the pieces.
    FractureManager& enemy = body(c.what, {0.0f, 0.0f, 3.0f}, 0);
    frame();
    enemy.BodyFracturation(SkillInfos::SkillType::Wind, c.point);
    frame();
    const PoolObjFracture& leg = Shown(*pools, PartType::LeftUpLeg);
    for (const auto& piece : leg.rbFractures) {
      const glm::vec3 v = piece->velocity();
      if (c.pushed) {
        EXPECT_GT(v.z, 0.1f) << c.what << ": pushed away from the hit";
      } else {
        EXPECT_LT(glm::length(v), 1e-3f) << c.what << ": falls in place";
      }
    }
  }
}

TEST_F(FractureTest, CarriedItemsDropIntoTheTrashAndOutliveTheEnemy) {
  FractureManager& enemy = body("Carrier", {0.0f, 0.0f, 10.0f}, 0);
  engine::GameObject& sword = world.createGameObject("Sword", &enemy.transform());
  engine::GameObject& blade = world.createGameObject("Blade", &sword.transform());
  // The rigidbody sits on the child and not on the carried object itself, so finding it takes a
  // search further down.
  auto& rigidbody = blade.addComponent<engine::Rigidbody>();
  // Held still while carried; the drop must undo both settings or the blade would hang in the air.
  rigidbody.setIsKinematic(true);
  rigidbody.setUseGravity(false);
  auto& carrier = enemy.gameObject().addComponent<Quorvex::Enemy>();
  // Set before the first frame, which is when the manager takes up the carried items and the
  // armour flag. The body itself was built with options 0.
  carrier.isArmor = true;
  carrier.objectsToFall.emplace_back(&sword);
  frame();
  ASSERT_EQ(enemy.fallingItems.size(), 1u);
  EXPECT_EQ(enemy.fallingItems[0].get(), &rigidbody) << "the first body below the carried object";
  EXPECT_TRUE(enemy.has(FractureManager::hasArmor)) << "an armoured enemy breaks its armour";
  enemy.DropItems();
  EXPECT_EQ(blade.transform().parent(), game->trash.get());
  EXPECT_FALSE(rigidbody.isKinematic());
  EXPECT_TRUE(rigidbody.useGravity());
  // The blade now hangs under the trash, so destroying the enemy and its children must leave it
  // alone.
  world.destroy(enemy.gameObject());
  run(0.5f);
  const engine::Ref<engine::GameObject> kept(&blade);
  ASSERT_NE(kept.get(), nullptr);
  // The blade starts at height 0, and half a second of plain falling would take it more than a
  // metre below, so a positive height proves the upward push.
  EXPECT_GT(blade.transform().position().y, 0.0f) << "pushed up before it falls";
  EXPECT_EQ(traced("item_dropped"), 1);
}

TEST_F(FractureTest, TheElementOfTheKillingHitMarksThePlaceOfDeath) {
  struct Case {
    SkillInfos::SkillType skill;
    const char* effect;  // null: no mark
  };
  const std::vector<Case> cases = {{SkillInfos::SkillType::Fire, "SmallBurn"},
                                   {SkillInfos::SkillType::Ice, "SmallIce"},
                                   {SkillInfos::SkillType::Thunder, "SmallThunder"},
                                   {SkillInfos::SkillType::Wind, nullptr},
                                   {SkillInfos::SkillType::None, nullptr}};
  // The fixture's resources load no map, so the test puts the effects in the list itself, under
  // the names the cases expect.
  for (const char* name : {"SmallBurn", "SmallIce", "SmallThunder"}) {
    resources->fxPrefab.push_back({name, engine::Resources::instance().loadTemplate(
                                             std::string("Templates/Effects/") + name + ".json")});
    ASSERT_NE(resources->fxPrefab.back().element, nullptr) << name;
  }
  poolsForEveryPart(1);
  for (const Case& c : cases) {
    // Marks of earlier cases stay in the trash, so the check is relative: with two children
    // before, the new mark is child 2, counted from zero.
    const std::size_t before = game->trash->childCount();
    FractureManager& enemy = body("Victim", {1.0f, 0.0f, 8.0f}, 0);
    frame();
    enemy.BodyFracturation(c.skill);
    if (c.effect == nullptr) {
      // Fragments were shown here too, so this also proves that they are not put in the trash.
      EXPECT_EQ(game->trash->childCount(), before);
      continue;
    }
    ASSERT_EQ(game->trash->childCount(), before + 1) << c.effect;
    const engine::Transform& mark = game->trash->child(before);
    EXPECT_EQ(mark.gameObject().name(), c.effect);
    EXPECT_LT(glm::distance(mark.position(), glm::vec3(1.0f, 0.0f, 8.0f)), 1e-4f);
    // glm takes w first, so this is the identity: the mark lies unturned.
    EXPECT_EQ(mark.rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

TEST_F(FractureTest, DeletingCollidersSparesShopFrontsAndTreesAndRemovesTheCommand) {
  engine::GameObject& decor = world.createGameObject("Decor");
  // Two of these names must lose their collider and two keep it, so removing all or none fails the
  // test.
  for (const char* name : {"House", "Devanture01", "PalmTree", "Rock"})
    world.createGameObject(name, &decor.transform()).addComponent<engine::BoxCollider>();
  // Sits one level deeper, under an object that loses its own collider, to show that the removal
  // does not go down the tree.
  engine::GameObject& nested =
      world.createGameObject("Fence", &decor.transform().find("Rock")->gameObject().transform());
  nested.addComponent<engine::BoxCollider>();
  decor.addComponent<Quorvex::ColliderRemover>();
  EXPECT_EQ(decor.sendOperation("DeleteColliders"), 1);
  // A frame passes before the checks, so a removal put off until the end of the frame has taken
  // effect as well.
  frame();
  auto hasCollider = [&decor](const char* path) {
    return decor.transform().find(path)->gameObject().getComponent<engine::BoxCollider>() != nullptr;
  };
  EXPECT_FALSE(hasCollider("House"));
  EXPECT_TRUE(hasCollider("Devanture01"));
  EXPECT_TRUE(hasCollider("PalmTree"));
  EXPECT_FALSE(hasCollider("Rock"));
  EXPECT_TRUE(hasCollider("Rock/Fence")) << "only direct children lose theirs";
  EXPECT_EQ(decor.getComponent<Quorvex::ColliderRemover>(), nullptr);
}

}  // namespace
}  // namespace QuorvexTest
