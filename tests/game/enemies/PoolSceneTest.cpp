#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/ItemPool.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/SceneFixture.h"

namespace QuorvexTest {
namespace {

using Quorvex::PartType;

class PoolSceneTest : public SceneFixture {};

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
      EXPECT_NE(copy->rbFractures[i].get(), nullptr);
      EXPECT_NE(copy->meshFractures[i].get(), nullptr);
      EXPECT_FALSE(copy->transform().child(i).gameObject().activeSelf()) << "copies rest hidden";
    }
  }
  Quorvex::PoolObjFracture* head = pools->GetFracturePrefab(PartType::Head);
  head->PlaceFractures(pools->transform(), nullptr, 1.0f, false, Quorvex::SkillInfos::SkillType::None);
  ASSERT_TRUE(head->transform().child(0).gameObject().activeSelf());
  game->Next(false);
  EXPECT_FALSE(head->transform().child(0).gameObject().activeSelf())
      << "the next level starts with no fragments";
}

}  // namespace
}  // namespace QuorvexTest
