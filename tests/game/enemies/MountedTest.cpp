/*
 * Follows a rider on an alpaca, loaded from its template, through walking and through breaking
 * apart. The walking test needs ground to path over and reads animation lines and a leg's angles
 * from the trace and the scene. The breaking test uses the fragment fixture's pools instead and
 * strikes the rider through Damage, so the whole path from hit to fragments is covered. The two
 * fixtures share nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ItemPool.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "game/world/Step.h"
#include "game/world/TemplateSpawner.h"
#include "tests/game/enemies/CloneFixture.h"
#include "tests/game/enemies/FractureFixture.h"

namespace {

using Quorvex::Enemy;
using Quorvex::PartType;
using Type = Quorvex::SkillInfos::SkillType;

// The first step's ground: a 30 m square around the lane in front of the ninja.
class MountedWalkTest : public QuorvexTest::CloneFixture {
 protected:
  void SetUp() override {
    CloneFixture::SetUp();
    engine::NavMeshGeometry ground;
    // Centred 0.25 below zero and 0.5 high, so its top is at height 0. Along z it reaches from -5
    // to 25, which takes in the rider's start at 14.
    ground.addBox(glm::mat4(1.0f), {0.0f, -0.25f, 10.0f}, {30.0f, 0.5f, 30.0f});
    ASSERT_TRUE(nav.build(ground));
  }

  // A member of the derived class, so it is built after the world it refers to and destroyed
  // before it.
  engine::NavMesh nav{world};
};

TEST_F(MountedWalkTest, TheAlpacaStridesWhileItsRiderWalksAtTheNinja) {
  buildSteps(1);
  engine::GameObject& rider = place("Templates/Enemies/Mounted", &steps[0]->transform(), {0.0f, 0.0f, 14.0f});
  engine::Transform* leg = rider.transform().find("Alpaca/LegFL");
  ASSERT_NE(leg, nullptr);
  handOverMap();
  // The map is handed over but play has not begun, so a rider that walks now has woken too early.
  run(1.0f);
  EXPECT_TRUE(traced("animation_state", "\"object\":\"Alpaca\",\"state\":\"Walk\"").empty()) << "asleep";
  const glm::vec3 from = rider.transform().position();
  play();
  run(1.5f);
  EXPECT_LT(rider.transform().position().z, from.z - 1.0f) << "walks at the ninja";
  EXPECT_FALSE(traced("animation_state", "\"object\":\"Alpaca\",\"state\":\"Walk\"").empty());
  // Ten frames are sampled and their extremes compared, since a single angle could happen to match
  // the resting pose in mid-stride.
  std::vector<float> swings;
  for (int i = 0; i < 10; ++i) {
    frame();
    swings.push_back(leg->localEulerAngles().x);
  }
  EXPECT_GT(*std::max_element(swings.begin(), swings.end()) - *std::min_element(swings.begin(), swings.end()),
            5.0f)
      << "its legs swing";
}

class MountedFractureTest : public QuorvexTest::FractureFixture {
 protected:
  // A fresh rider, its first frame not run yet; null when the template has no enemy.
  Enemy* rider(bool armoured) {
    // The loaded template serves as the original and a copy is made from it, so the cases do not
    // share a rider.
    auto original = Quorvex::TemplateSpawner::Load("Templates/Enemies/Mounted");
    if (original == nullptr) return nullptr;
    engine::GameObject& made = world.instantiate(*original);
    made.transform().setPosition({1.0f, 0.0f, 10.0f});
    auto* enemy = made.getComponent<Enemy>();
    // Must be set before the first frame, when the fracture manager takes up the armour flag.
    if (enemy != nullptr) enemy->isArmor = armoured;
    return enemy;
  }
  // The copy of this type handed out last. It relies on the pools being in enum order, as
  // poolsForEveryPart leaves them.
  Quorvex::PoolObjFracture& shown(PartType type) const {
    Quorvex::ItemPool& p = *pools->itemPools[static_cast<std::size_t>(type)];
    return *p.objFractureList[static_cast<std::size_t>(p.currentPooledObject)];
  }
};

TEST_F(MountedFractureTest, TheAlpacaBreaksWithItsRiderInItsWoolAndItsArmourWithTheRiders) {
  struct Case {
    const char* what;
    bool armoured;
    int alpacaArmour;
  };
  poolsForEveryPart(2);
  for (const Case& c : {Case{"plain", false, 0}, Case{"armoured", true, 1}}) {
    engine::Trace::openMemory();
    Enemy* made = rider(c.armoured);
    ASSERT_NE(made, nullptr) << c.what;
    Enemy& enemy = *made;
    // Read while the rider is whole. The fragments are compared with it after the last hit, so the
    // rider must also have stayed in place until then.
    const glm::vec3 alpacaPoint = enemy.transform().find("Parts/Alpaga")->position();
    const glm::vec4 wool = enemy.transform()
                               .find("Alpaca/Body")
                               ->gameObject()
                               .getComponent<engine::MeshRenderer>()
                               ->drawColour();
    frame();
    // An armoured rider takes two hits: the first breaks the armour, the alpaca's included, and
    // the second, thirty frames later, kills. A plain one skips this and dies from the single hit
    // below.
    if (c.armoured) {
      enemy.Damage(Type::Fire, nullptr);
      run(0.6f);
    }
    EXPECT_EQ(handedOut(PartType::AlpagaArmor), c.alpacaArmour) << c.what;
    EXPECT_EQ(handedOut(PartType::Alpaga), 0) << c.what << ": not before the rider dies";
    enemy.Damage(Type::Fire, nullptr);
    // No frame runs after the hit, so the alpaca must break within the call to Damage itself.
    ASSERT_EQ(handedOut(PartType::Alpaga), 1) << c.what;
    const Quorvex::PoolObjFracture& alpaca = shown(PartType::Alpaga);
    EXPECT_LT(glm::distance(alpaca.transform().position(), alpacaPoint), 1e-4f) << c.what;
    EXPECT_EQ(alpaca.meshFractures[0]->drawColour(), wool) << c.what << ": dressed in the alpaca's wool";
    frame();
  }
}

}  // namespace
