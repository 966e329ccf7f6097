/*
 * Fires the ActivateSeism operation on the character and follows its effect on two steps: the
 * running one, whose enemies must all die and fracture, and the next, whose enemies must survive.
 * Deaths are read from the enemies themselves, fractures from the in-memory trace, and removal
 * through Refs after a frame. The trace therefore has to be open before the scene boots and stay
 * open until the scene is torn down.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/SceneFixture.h"

namespace {

using nlohmann::json;
using States = Quorvex::Game::States;

// The tenth level played in the real scene: its first step holds an archer, a walker and an
// armoured walker, awake and walking at the ninja.
class SeismTest : public QuorvexTest::SceneFixture {
 protected:
  // The clock is a pointer to this world's time, set before boot so that events traced during
  // loading are already stamped with it.
  void SetUp() override {
    engine::Trace::openMemory();
    engine::Trace::setClock(&world.time());
    boot(10);
    game->setState(States::Playing);
    run(0.5f);
  }
  // The scene goes first, while the trace can still record what its teardown emits; the clock
  // pointer is then cleared before the world it points into is destroyed with the fixture.
  void TearDown() override {
    SceneFixture::TearDown();
    engine::Trace::setClock(nullptr);
    engine::Trace::close();
  }

  Quorvex::Map& map() const { return *game->map(); }
  Quorvex::Character& character() const { return *Quorvex::QXBehaviour::player()->Character(); }
  std::vector<Quorvex::Step*> steps() const {
    std::vector<Quorvex::Step*> found;
    map().gameObject().getComponentsInChildren<Quorvex::Step>(found);
    return found;
  }
  static std::vector<engine::Ref<Quorvex::Enemy>> refs(const std::vector<Quorvex::Enemy*>& enemies) {
    return {enemies.begin(), enemies.end()};
  }
  // The trace lines of `event` naming `enemy`.
  static std::vector<json> traced(std::string_view event, const std::string& enemy) {
    std::vector<json> found;
    for (const std::string& line : engine::Trace::lines()) {
      // A line without "ev" or "name" yields an empty string and simply does not match, but a line
      // that is not valid JSON throws and fails the test.
      json parsed = json::parse(line);
      if (parsed.value("ev", "") == event && parsed.value("name", "") == enemy)
        found.push_back(std::move(parsed));
    }
    return found;
  }
};

TEST_F(SeismTest, EveryEnemyOfTheRunningStepDiesAtOnceAndBreaksIntoPieces) {
  const std::vector<Quorvex::Step*> all = steps();
  ASSERT_GE(all.size(), 2u);
  ASSERT_EQ(map().runningStep(), all[0]);
  const std::vector<Quorvex::Enemy*> first = all[0]->GetEnemies();
  ASSERT_EQ(first.size(), 3u);
  // Names are copied now because the enemies are gone after the next frame, while the messages
  // still need them. They also key the trace lookups, so the counts of exactly one below rely on
  // the three names being different.
  std::vector<std::string> names;
  for (const Quorvex::Enemy* foe : first) {
    ASSERT_TRUE(foe->isActive && foe->isAlive) << foe->name();
    names.push_back(foe->name());
  }
  const std::vector<engine::Ref<Quorvex::Enemy>> struck = refs(first);
  const std::vector<engine::Ref<Quorvex::Enemy>> later = refs(all[1]->GetEnemies());
  ASSERT_FALSE(later.empty());

  // As the jutsu's clip calls it.
  ASSERT_EQ(character().gameObject().sendOperation("ActivateSeism"), 1);
  // No frame has run since the operation, so the dead enemies are still in the world and their
  // Refs can be dereferenced here.
  for (std::size_t i = 0; i < struck.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_FALSE(struck[i]->isAlive);
    const std::vector<json> breaks = traced("enemy_fracture", names[i]);
    ASSERT_EQ(breaks.size(), 1u) << "in pieces at once";
    EXPECT_EQ(breaks[0]["type"], "None");
    const std::vector<json> bodies = traced("body_fracture", names[i]);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_GT(bodies[0]["parts"].get<int>(), 0);
  }
  frame();
  for (std::size_t i = 0; i < struck.size(); ++i) EXPECT_FALSE(struck[i]) << names[i] << " is removed";
  for (const engine::Ref<Quorvex::Enemy>& foe : later) {
    ASSERT_TRUE(foe) << "the next step's enemies are spared";
    EXPECT_TRUE(foe->isAlive);
  }
  // The first frame removed the enemies; this second one lets the emptied step count as done and
  // the map advance.
  frame();
  EXPECT_TRUE(all[0]->IsDone());
  EXPECT_EQ(map().actualStep(), 1) << "the cleared step leads on to the next";
  EXPECT_EQ(game->state(), States::Playing);
}

}  // namespace
