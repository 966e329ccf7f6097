// The behaviour every preference store shares, run on the in-memory and the SQLite store.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "StorageTestFolder.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/storage/SqlitePreferenceStore.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using engine::PreferenceStore;

// One store under test: the name becomes the suffix of the generated test names, and make builds
// the store on the folder it is handed. The in-memory kind ignores that folder.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<PreferenceStore>(const std::filesystem::path&)> make;
};

class PreferenceStoreContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { store = GetParam().make(folder.path()); }

  // Declared before the store, so it is destroyed after it: a store on disk closes while its
  // folder object is still alive.
  StorageTestFolder folder;
  std::unique_ptr<PreferenceStore> store;
};

TEST_P(PreferenceStoreContractTest, IntsRoundTripAtTheirLimits) {
  // The same key is written on each pass, so this also checks that a new value replaces the one
  // before.
  for (const std::int32_t value :
       {0, -1, 1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
    ASSERT_TRUE(store->setInt("COINS1", value));
    EXPECT_EQ(store->findInt("COINS1"), value);
  }
}

TEST_P(PreferenceStoreContractTest, FloatsRoundTripBitForBit) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (const float value :
       {0.0f, -0.0f, 1.25f, -3.5e-7f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), kInf, -kInf}) {
    ASSERT_TRUE(store->setFloat("f", value));
    const std::optional<float> read = store->findFloat("f");
    ASSERT_TRUE(read.has_value()) << value;
    EXPECT_EQ(*read, value);
    // 0.0f == -0.0f holds, so the equality above cannot tell the two zeros apart; the sign bit
    // does.
    EXPECT_EQ(std::signbit(*read), std::signbit(value)) << value;
  }
  // NaN compares unequal even to itself, so it cannot go through the loop's equality check.
  ASSERT_TRUE(store->setFloat("f", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(store->findFloat("f").has_value());
  EXPECT_TRUE(std::isnan(*store->findFloat("f")));
}

TEST_P(PreferenceStoreContractTest, StringsKeepEveryByte) {
  // The explicit length keeps the NUL and what follows; built from the bare literal, the string
  // would stop at "a".
  const std::string withNul("a\0b", 3);
  for (const std::string& value :
       {std::string(), std::string("Player"), std::string("ниндзя 忍者 🥷"), withNul,
        std::string(100000, 'x')}) {
    ASSERT_TRUE(store->setString("s", value));
    EXPECT_EQ(store->findString("s"), value);
  }
}

TEST_P(PreferenceStoreContractTest, KeysAreExactTextIncludingNonAsciiAndEmpty) {
  const std::string keys[] = {"", "CHARACTERskin41", "CHARACTERSKIN41", "忍者1", "clé é", "a b\tc"};
  // The whole set is written before the first read, so keys that a store folds together show up.
  // If case were ignored, index 2 would overwrite index 1 and the first of the two character keys
  // would read 2.
  for (std::size_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(store->setInt(keys[i], static_cast<int>(i)));
  for (std::size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(store->findInt(keys[i]), static_cast<int>(i)) << keys[i];
}

TEST_P(PreferenceStoreContractTest, AValueReadAsAnotherTypeIsAbsentButTheKeyExists) {
  ASSERT_TRUE(store->setInt("i", 7));
  ASSERT_TRUE(store->setFloat("f", 7.0f));
  ASSERT_TRUE(store->setString("s", "7"));
  EXPECT_FALSE(store->findFloat("i"));
  EXPECT_FALSE(store->findString("i"));
  EXPECT_FALSE(store->findInt("f"));
  EXPECT_FALSE(store->findString("f"));
  EXPECT_FALSE(store->findInt("s"));
  EXPECT_FALSE(store->findFloat("s"));
  EXPECT_TRUE(store->hasKey("i") && store->hasKey("f") && store->hasKey("s"));
  // The typed getter treats a value of another type like a missing key and returns the fallback.
  EXPECT_EQ(store->getInt("s", 3), 3);
}

TEST_P(PreferenceStoreContractTest, WritingAnotherTypeReplacesTheValue) {
  ASSERT_TRUE(store->setInt("k", 1));
  ASSERT_TRUE(store->setString("k", "one"));
  EXPECT_FALSE(store->findInt("k"));
  EXPECT_EQ(store->findString("k"), "one");
}

TEST_P(PreferenceStoreContractTest, DeleteRemovesOneKeyAndDeleteAllRemovesEvery) {
  ASSERT_TRUE(store->setInt("a", 1));
  ASSERT_TRUE(store->setInt("b", 2));
  EXPECT_TRUE(store->deleteKey("a"));
  // Deleting a key that does not exist counts as success: the result tells whether the delete went
  // through, not whether something was there.
  EXPECT_TRUE(store->deleteKey("never set"));
  EXPECT_FALSE(store->hasKey("a"));
  EXPECT_EQ(store->findInt("b"), 2);
  EXPECT_TRUE(store->deleteAll());
  EXPECT_FALSE(store->hasKey("b"));
  EXPECT_EQ(store->getInt("b", -5), -5);
  EXPECT_TRUE(store->save());
}

// The game reads its numbers and strings during play: a read allocates nothing, a string read
// into a buffer the caller keeps included.
TEST_P(PreferenceStoreContractTest, ReadsAllocateNothing) {
  const std::string name(40, 'n');  // past any short-string buffer
  ASSERT_TRUE(store->setInt("COINS1", 120));
  ASSERT_TRUE(store->setFloat("VOLUME", 0.5f));
  ASSERT_TRUE(store->setString("PSEUDO1", name));
  std::string buffer;
  // Room for 64 characters, reserved before counting starts, so the 40 characters read later fit
  // without growing the buffer.
  buffer.reserve(64);
  bool found = false, absent = true;
  std::optional<std::int32_t> coins;
  std::optional<float> volume;
  long allocations = -1;
  {
    // Counting covers this block only. Results go into variables declared outside and the
    // assertions run after it, so allocations made by the test framework are not counted.
    const AllocationCounter counter;
    found = store->hasKey("COINS1") && !store->hasKey("LEVEL1");
    coins = store->findInt("COINS1");
    volume = store->findFloat("VOLUME");
    // The read stands before && so that it runs even when the key checks above failed.
    found = store->readString("PSEUDO1", buffer) && found;
    // The two ways to find nothing: COINS1 exists but holds an int, LEVEL1 was never set. Neither
    // may touch the buffer, which still has to hold the name.
    absent = !store->readString("COINS1", buffer) && !store->readString("LEVEL1", buffer);
    allocations = counter.heapCount();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(found && absent);
  EXPECT_EQ(coins, 120);
  EXPECT_EQ(volume, 0.5f);
  EXPECT_EQ(buffer, name) << "read, and left as it was by the reads that found nothing";
}

// Runs each case above once per store, so a behaviour added here has to hold for both.
INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreContractTest,
    ::testing::Values(StoreKind{"Memory",
                                [](const std::filesystem::path&) -> std::unique_ptr<PreferenceStore> {
                                  return std::make_unique<engine::MemoryPreferenceStore>();
                                }},
                      StoreKind{"Sqlite",
                                [](const std::filesystem::path& folder) -> std::unique_ptr<PreferenceStore> {
                                  return engine::SqlitePreferenceStore::open(folder).store;
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& param) { return std::string(param.param.name); });

}  // namespace
