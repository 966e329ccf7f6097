/*
 * Checks how player values pass through DataManager into an in-memory preference store: the key
 * each is written under, the defaults read when a key is absent, the limits on level and coins,
 * and the trace of a change. The store, the first character's label source and the trace are
 * installed statically before a test and taken down after it. Tests act on the DataManager, then
 * look in the store or the trace for what it left there.
 */
#include "game/core/DataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/storage/MemoryPreferenceStore.h"

namespace {

using Quorvex::DataManager;

class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PreferenceStore::setCurrent(&store);
    DataManager::SetFirstCharacterLabelSource([] { return std::string("skin0"); });
    engine::Trace::openMemory();
  }
  // The store is a member and dies soon after this runs, so the static pointer to it is taken back
  // here, as is the static label source, which would otherwise reach the next test.
  void TearDown() override {
    engine::Trace::close();
    DataManager::SetFirstCharacterLabelSource(nullptr);
    engine::PreferenceStore::setCurrent(nullptr);
  }

  static long tracedCount(const std::string& fragment) {
    const std::vector<std::string>& lines = engine::Trace::lines();
    return std::count_if(lines.begin(), lines.end(), [&fragment](const std::string& line) {
      return line.find(fragment) != std::string::npos;
    });
  }

  engine::MemoryPreferenceStore store;
  DataManager data;
};

TEST_F(DataManagerTest, RegistersItselfWhenCreated) {
  // The registry is static. Emptying it first proves that the pointer found below was put there by
  // this component; emptying it last leaves no pointer into a world that has gone.
  Quorvex::QXBehaviour::ClearRegistry();
  engine::World world;
  DataManager& created = world.createGameObject("DataManager").addComponent<DataManager>();
  EXPECT_EQ(Quorvex::QXBehaviour::dataManager(), &created);
  world.quit();
  Quorvex::QXBehaviour::ClearRegistry();
}

TEST_F(DataManagerTest, EachValueIsStoredUnderItsKeyFollowedByTheVersion) {
  struct Case {
    const char* stored;
    std::function<void(DataManager&)> write;
  };
  // The version is the trailing 1. An unlock flag has the label in between, CHARACTER + skin4 + 1,
  // while the selected character sits under CHARACTER1.
  const Case cases[] = {
      {"LEVEL1", [](DataManager& d) { d.SetLevel(3); }},
      {"COINS1", [](DataManager& d) { d.SetCoins(10); }},
      {"CHARACTER1", [](DataManager& d) { d.SetCharacter("skin2"); }},
      {"CHARACTERskin41", [](DataManager& d) { d.UnlockCharacter("skin4"); }},
      {"CHARACTERUNLOCK1", [](DataManager& d) { d.AddCharacterUnlock(0.25f); }},
      {"FireBall1", [](DataManager& d) { d.SetSkillLevel("FireBall", 2); }},
      {"Paralysis1", [](DataManager& d) { d.SetInt("Paralysis", 1); }},
      {"PSEUDO1", [](DataManager& d) { d.SetPseudo("Kage"); }},
      {"GIVE_COIN1", [](DataManager& d) { d.SetCoinsGived(); }},
  };
  for (const Case& c : cases) {
    // Emptied before each write, so that a size of 1 proves the write touched its own key and no
    // other.
    store.deleteAll();
    c.write(data);
    EXPECT_EQ(store.size(), 1u) << c.stored;
    EXPECT_TRUE(store.hasKey(c.stored)) << c.stored;
  }
  EXPECT_EQ(store.findInt("GIVE_COIN1"), 1);  // the last case: a bool is the int 1
}

TEST_F(DataManagerTest, AFreshInstallReadsTheDefaultsAndWritesNothing) {
  EXPECT_EQ(data.GetLevel(), 1);
  EXPECT_EQ(data.GetCoins(), 0);
  EXPECT_EQ(data.GetCharacter(), "skin0");
  for (const char* skill : {"FireBall", "Laser", "Mutation", "Fear"})
    EXPECT_EQ(data.GetSkillLevel(skill), 0) << skill;
  EXPECT_EQ(data.GetInt("Katana", DataManager::DEFAULT_VALUE), 0);
  EXPECT_EQ(data.GetCharacterUnlock(), 0.0f);
  EXPECT_EQ(data.GetPseudo(), "Player");
  EXPECT_FALSE(data.HaveGivedCoins());
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(DataManagerTest, LevelStepsStayAtOneOrAbove) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int stored;  // 0: absent
    bool next;
    int expected;
  };
  constexpr int kTop = DataManager::MAX_LEVEL;
  // An absent level counts as 1, so next gives 2 and prev stays at 1. A step up from the largest
  // int must land on MAX_LEVEL without overflowing.
  for (const Case& c :
       {Case{0, true, 2}, Case{1, true, 2}, Case{7, true, 8}, Case{kMax, true, kTop}, Case{kTop, true, kTop},
        Case{0, false, 1}, Case{1, false, 1}, Case{5, false, 4}, Case{-3, false, 1}}) {
    store.deleteAll();
    if (c.stored != 0) data.SetLevel(c.stored);
    const int result = c.next ? data.NextLevel() : data.PrevLevel();
    EXPECT_EQ(result, c.expected) << c.stored << (c.next ? " next" : " prev");
    // The result is stored even where the level does not move: prev on an absent level writes 1.
    EXPECT_EQ(store.findInt("LEVEL1"), c.expected) << c.stored << (c.next ? " next" : " prev");
  }
}

TEST_F(DataManagerTest, CoinsAndLevelChangesAreTracedWithOldAndNew) {
  data.SetCoins(40);
  data.SetCoins(-5);  // coins are never below 0
  EXPECT_EQ(data.GetCoins(), 0);
  data.NextLevel();
  EXPECT_EQ(tracedCount(R"("ev":"coins","old":0,"new":40)"), 1);
  // The clamped 0 is traced, not the -5 asked for.
  EXPECT_EQ(tracedCount(R"("ev":"coins","old":40,"new":0)"), 1);
  EXPECT_EQ(tracedCount(R"("ev":"level","old":1,"new":2)"), 1);
}

TEST_F(DataManagerTest, CharacterProgressAddsWithoutClamping) {
  for (int i = 0; i < 4; ++i) data.AddCharacterUnlock(0.25f);
  // Quarters are exact in binary, so the sums are compared without a tolerance.
  EXPECT_EQ(data.GetCharacterUnlock(), 1.0f);
  data.AddCharacterUnlock(0.25f);
  EXPECT_EQ(data.GetCharacterUnlock(), 1.25f);
  data.ResetCharacterUnlock();
  EXPECT_EQ(data.GetCharacterUnlock(), 0.0f);
  EXPECT_TRUE(store.hasKey("CHARACTERUNLOCK1"));
}

TEST_F(DataManagerTest, AnUnlockQueryFirstUnlocksTheFirstCharacter) {
  EXPECT_FALSE(data.IsUnlockCharacter("skin3"));
  // Asking about skin3 has written the flag of skin0, the label the source gives, and none for
  // skin3.
  EXPECT_EQ(store.findInt("CHARACTERskin01"), 1);
  EXPECT_EQ(store.size(), 1u);
  EXPECT_TRUE(data.IsUnlockCharacter("skin0"));
  data.UnlockCharacter("skin3");
  EXPECT_TRUE(data.IsUnlockCharacter("skin3"));
  // The first character's flag is written once, not on every query.
  EXPECT_EQ(tracedCount(R"("ev":"character_unlocked","label":"skin0")"), 1);
}

TEST_F(DataManagerTest, AnUnlockFlagOfAnotherValueIsLocked) {
  store.setInt("CHARACTERskin21", 2);
  // A flag of 2 does not count as unlocked. The 0 set next for skin0 does not lock it, since the
  // query unlocks the first character before answering.
  EXPECT_FALSE(data.IsUnlockCharacter("skin2"));
  store.setInt("CHARACTERskin01", 0);
  EXPECT_TRUE(data.IsUnlockCharacter("skin0"));
}

TEST_F(DataManagerTest, TheSelectedCharacterIsKeptOverTheFirstOne) {
  data.SetCharacter("skin5");
  EXPECT_EQ(data.GetCharacter(), "skin5");
  DataManager::SetFirstCharacterLabelSource([] { return std::string("other"); });
  EXPECT_EQ(data.GetCharacter(), "skin5");
}

TEST_F(DataManagerTest, WithoutACatalogueNothingIsSelectedAndNoFlagIsWritten) {
  DataManager::SetFirstCharacterLabelSource(nullptr);
  EXPECT_EQ(data.GetCharacter(), "");
  EXPECT_FALSE(data.IsUnlockCharacter("skin0"));
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(DataManagerTest, AnEmptyLabelNeverOverwritesTheSelectedCharacter) {
  data.SetCharacter("skin2");
  // With an empty label the flag's key would be CHARACTER + 1, the very key of the selected
  // character, so the unlock is refused and traced instead of written.
  data.UnlockCharacter("");
  EXPECT_EQ(data.GetCharacter(), "skin2");
  EXPECT_FALSE(data.IsUnlockCharacter(""));
  EXPECT_EQ(tracedCount(R"("ev":"character_unlock_refused")"), 1);
}

TEST_F(DataManagerTest, DeleteAllWithFalseKeepsEveryValue) {
  data.SetLevel(6);
  data.SetCoins(120);
  data.UnlockCharacter("skin1");
  data.DeleteAll(false);
  EXPECT_EQ(data.GetLevel(), 6);
  EXPECT_EQ(data.GetCoins(), 120);
  EXPECT_TRUE(data.IsUnlockCharacter("skin1"));
}

}  // namespace
