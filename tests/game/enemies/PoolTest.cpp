/*
 * Checks how prebuilt fracture copies are handed out, taken back and reset. Each test creates its
 * pools and bodies first, plays a frame, and then asks for copies, either straight from the
 * manager or by fracturing a body. What links the tests is the pool's turn counter: a copy is
 * chosen by its position in the list, so the expected pointers follow from how many requests came
 * before, and a reset does not rewind that count.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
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

using PoolTest = FractureFixture;

// The angles are compared number by number, so a piece at 359.99 degrees counts as far from a
// stored 0 even though the two orientations nearly match. The scale of the copy's root has no
// tolerance at all and must be exactly 1.
bool AtRest(const PoolObjFracture& copy) {
  for (std::size_t i = 0; i < copy.transform().childCount(); ++i) {
    const engine::Transform& piece = copy.transform().child(i);
    if (piece.gameObject().activeSelf()) return false;
    if (glm::distance(piece.localPosition(), copy.posFractures[i]) > 1e-4f) return false;
    if (glm::distance(piece.localEulerAngles(), copy.angleFractures[i]) > 1e-3f) return false;
  }
  return copy.transform().localScale() == glm::vec3(1.0f);
}

TEST_F(PoolTest, CopiesAreHandedOutInTurnWhateverTheirStateAndAMissingPoolGivesNothing) {
  Quorvex::ItemPool& heads = pool(PartType::Head, 3);
  pool(PartType::Head, 2);  // a second pool of the same type is never asked
  frame();
  // maxSize is the last valid index, not the number of copies: three copies give 2. The index
  // starts at -1, so the first request steps to copy 0.
  ASSERT_EQ(heads.maxSize, 2);
  ASSERT_EQ(heads.currentPooledObject, -1);
  std::vector<PoolObjFracture*> order;
  for (int i = 0; i < 7; ++i) order.push_back(pools->GetFracturePrefab(PartType::Head));
  const auto& list = heads.objFractureList;
  const std::vector<PoolObjFracture*> expected = {list[0].get(), list[1].get(), list[2].get(), list[0].get(),
                                                  list[1].get(), list[2].get(), list[0].get()};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(pools->GetFracturePrefab(PartType::Barrel), nullptr);
  EXPECT_EQ(traced("fracture_pool_missing"), 1);
}

TEST_F(PoolTest, TheFourthDeathTakesBackTheFirstCopyFromWhereItLayToTheNewBody) {
  poolsForEveryPart(3);
  std::vector<FractureManager*> bodies;
  for (int i = 0; i < 4; ++i)
    bodies.push_back(&body("Enemy" + std::to_string(i), {4.0f * i, 0.0f, 10.0f}, 0));
  frame();
  bodies[0]->BodyFracturation(SkillInfos::SkillType::Fire);
  run(1.0f);  // the pieces of the first death fall and come to lie somewhere
  PoolObjFracture* firstHead = pools->itemPools[static_cast<int>(PartType::Head)]->objFractureList[0].get();
  ASSERT_TRUE(firstHead->transform().child(0).gameObject().activeSelf());
  // Bodies 1 and 2 use up copies 1 and 2, so body 3 wraps round to copy 0, whose pieces are still
  // lying about from the first death.
  for (int i = 1; i < 4; ++i) bodies[i]->BodyFracturation(SkillInfos::SkillType::Fire);

  const glm::vec3 headPoint = bodies[3]->transform().find("Head")->position();
  EXPECT_LT(glm::distance(firstHead->transform().position(), headPoint), 1e-4f);
  for (std::size_t i = 0; i < firstHead->transform().childCount(); ++i) {
    const engine::Transform& piece = firstHead->transform().child(i);
    EXPECT_TRUE(piece.gameObject().activeSelf());
    EXPECT_LT(glm::distance(piece.localPosition(), firstHead->posFractures[i]), 1e-4f)
        << "piece " << i << " starts again from its resting place at the new body";
  }
}

TEST_F(PoolTest, ResetPutsEveryPieceBackToRestAndTheNextHandOutContinues) {
  poolsForEveryPart(3);
  FractureManager& a = body("A", {0.0f, 0.0f, 10.0f}, FractureManager::hasArmor);
  FractureManager& b = body("B", {3.0f, 0.0f, 10.0f}, 0);
  frame();
  a.BodyFracturation(SkillInfos::SkillType::Bump, glm::vec3(0.0f, 0.5f, 9.0f));
  a.ArmorFracturation();
  b.transform().setLocalScale(glm::vec3(1.5f));
  b.BodyFracturation(SkillInfos::SkillType::None);
  run(0.5f);

  pools->ResetPools();
  for (const auto& itemPool : pools->itemPools)
    for (const auto& copy : itemPool->objFractureList) EXPECT_TRUE(AtRest(*copy)) << copy->name();
  EXPECT_EQ(pools->GetFracturePrefab(PartType::Head), pools->itemPools[6]->objFractureList[2].get())
      << "two heads were used before the reset: the third copy is next";
  // Only body A wore armor, so one armor copy is used up and index 1 comes next.
  EXPECT_EQ(pools->GetFracturePrefab(PartType::Armor), pools->itemPools[10]->objFractureList[1].get());
}

}  // namespace
}  // namespace QuorvexTest
