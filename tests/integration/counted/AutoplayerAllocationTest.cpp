#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/Autoplayer.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/counting/AllocationCounter.h"

// The autoplayer looks at the running step every frame it is free to act (the enemies, the
// hostages, the signs on screen) and plays its touches: in steady play that allocates nothing.
namespace {

// Ticks the autoplayer in its phase and counts the heap allocations of its ticks while asked to.
class CountedTicks : public engine::FrameSystem {
 public:
  explicit CountedTicks(Quorvex::Autoplayer& player) : player_(player) {}

  void tick(engine::World& world, engine::FramePhase phase) override {
    if (!counting) {
      player_.tick(world, phase);
      return;
    }
    const AllocationCounter counter;
    player_.tick(world, phase);
    allocations += counter.count();
  }

  bool counting = false;
  long allocations = 0;

 private:
  Quorvex::Autoplayer& player_;
};

class AutoplayerAllocationTest : public QuorvexTest::SceneFixture, public ::testing::WithParamInterface<int> {
 protected:
  // What is left to fight on the map: the running step's living enemies and the steps after it.
  int remaining() const {
    const Quorvex::Map* map = game->map();
    const Quorvex::Step* step = map != nullptr ? map->runningStep() : nullptr;
    if (step == nullptr) return 0;
    int alive = 0;
    for (const Quorvex::Enemy* enemy : step->GetEnemies()) alive += enemy->isAlive ? 1 : 0;
    return alive + 1000 * (map->nbOfSteps() - map->actualStep());
  }
};

TEST_P(AutoplayerAllocationTest, SteadyPlayAllocatesNothingInItsTicks) {
  constexpr int kSettleFrames = 60;
  constexpr int kCountedFrames = 250;
  boot(GetParam());
  Quorvex::Autoplayer player(
      world, input, [this](std::string_view name) { return uiSystem.screenCentreOf(world, name); },
      Quorvex::Autoplayer::Mode::OneLevel);
  CountedTicks ticks(player);
  world.removeSystem(player);
  world.addSystem(engine::FramePhase::Input, ticks);
  for (int i = 0; i < 600 && game->state() != Quorvex::Game::States::Playing; ++i) frame();
  ASSERT_EQ(game->state(), Quorvex::Game::States::Playing);
  for (int i = 0; i < kSettleFrames; ++i) frame();
  const int before = remaining();
  ticks.counting = true;
  for (int i = 0; i < kCountedFrames && game->state() == Quorvex::Game::States::Playing; ++i) frame();
  ticks.counting = false;
  world.removeSystem(ticks);
  EXPECT_EQ(ticks.allocations, 0);
  // It was at work meanwhile: enemies fell or steps were cleared.
  EXPECT_LT(remaining(), before);
}

// Maps from the middle and the end of the list.
INSTANTIATE_TEST_SUITE_P(ShippedMaps, AutoplayerAllocationTest, ::testing::Values(10, 19));

}  // namespace
