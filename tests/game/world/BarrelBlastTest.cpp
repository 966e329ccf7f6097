#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/world/DestructibleObjet.h"
#include "game/world/Map.h"
#include "game/world/TNT.h"
#include "tests/support/SceneFixture.h"

namespace QuorvexTest {
namespace {

constexpr int kLevels = 20;
// The blast lasts until the barrel removes itself, half a second after it goes off.
constexpr float kBlastTime = 1.0f;

class BarrelBlastTest : public SceneFixture, public ::testing::WithParamInterface<int> {};

Quorvex::TNT* nearestBarrel(const std::vector<Quorvex::TNT*>& barrels, const glm::vec3& to) {
  Quorvex::TNT* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (Quorvex::TNT* barrel : barrels) {
    const float d = glm::distance(barrel->transform().position(), to);
    if (d < best) {
      best = d;
      nearest = barrel;
    }
  }
  return nearest;
}

// Every crate that only a blast breaks, on the map as the game loads it: the barrel placed
// nearest to it goes off, and the frames that follow break it.
TEST_P(BarrelBlastTest, EveryBlastOnlyCrateBreaksWhenItsBarrelGoesOff) {
  boot(GetParam());
  frame();
  engine::GameObject& mapObject = game->map()->gameObject();
  std::vector<Quorvex::DestructibleObjet*> breakables;
  mapObject.getComponentsInChildren<Quorvex::DestructibleObjet>(breakables);
  std::vector<Quorvex::DestructibleObjet*> crates;
  for (Quorvex::DestructibleObjet* breakable : breakables) {
    if (breakable->tntOnly) crates.push_back(breakable);
  }
  std::vector<Quorvex::TNT*> barrels;
  mapObject.getComponentsInChildren<Quorvex::TNT>(barrels);
  if (crates.empty()) GTEST_SKIP() << "no crate on this map waits for a blast";

  for (Quorvex::DestructibleObjet* crate : crates) {
    SCOPED_TRACE(crate->transform().parent()->gameObject().name() + "/" + crate->gameObject().name());
    ASSERT_FALSE(crate->broken());
    Quorvex::TNT* barrel = nearestBarrel(barrels, crate->transform().position());
    ASSERT_NE(barrel, nullptr) << "a map with such a crate places a barrel for it";
    const std::string barrelName = barrel->transform().parent()->gameObject().name();
    std::erase(barrels, barrel);
    barrel->Explode();
    run(kBlastTime);
    EXPECT_TRUE(crate->broken()) << "the crate next to " << barrelName << " survived its blast";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BarrelBlastTest, ::testing::Range(1, kLevels + 1));

}  // namespace
}  // namespace QuorvexTest
