// The sound requests of a fight through the game's sound manager and a silent audio device: once
// as many players exist as sounds are heard at once, a request allocates nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Trace.h"
#include "game/services/SoundManager.h"
#include "tests/game/skills/SkillsFixture.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using Quorvex::Plumory::SoundManager;

class FightSoundsTest : public QuorvexTest::SkillsFixture {};

TEST_F(FightSoundsTest, RequestsOfAFightAllocateNothingOnceItsPlayersExist) {
  engine::Trace::close();
  engine::AudioSystem audio(world);
  SoundManager* sound = world.findObjectOfType<SoundManager>();
  ASSERT_NE(sound, nullptr);
  // Each kill: a cast, the enemy's death keyed by its id, the coins it drops, a crate nearby.
  std::vector<std::string> ids;
  std::vector<std::string> deaths;
  for (int i = 0; i < 240; ++i) {
    ids.push_back(std::to_string(100000 + i));
    deaths.push_back("EnemyDeath" + std::to_string(i % 4));
  }
  const auto kills = [&](int from, int to) {
    long allocations = 0;
    for (int i = from; i < to; ++i) {
      {
        AllocationCounter counter;
        sound->PlayEffect("Cast", 1.0f, "", 0.03f);
        sound->PlayEffect(deaths[static_cast<std::size_t>(i)], 1.0f, 1.0f, ids[static_cast<std::size_t>(i)], 0.03f);
        sound->PlayEffect("Coin", 0.6f, ids[static_cast<std::size_t>(i)], 0.03f);
        sound->PlayEffect("CrateBreak", 1.0f, 1.0f, "", 0.03f);
        allocations += counter.count();
      }
      for (int f = 0; f < 5; ++f) frame();
    }
    return allocations;
  };
  const std::uint64_t playsBefore = audio.playCount();
  const long warmUp = kills(0, 120);
  const long steady = kills(120, 240);
  std::printf("sound requests: %ld allocations in the first 480, %ld in the next 480\n", warmUp, steady);
  EXPECT_EQ(steady, 0);
  EXPECT_EQ(audio.playCount() - playsBefore, 4u * 240u) << "every request is heard";
  EXPECT_LE(sound->transform().childCount(), 16u) << "players stay as few as the sounds heard at once";
}

}  // namespace
