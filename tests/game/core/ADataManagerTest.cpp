/*
 * Exercises the typed getters and setters that put values into a preference store under a composed
 * key. The tests write through the manager and read the raw entry in an in-memory store, or plant
 * a raw entry and read it back through the manager, so both the key and the stored form are
 * checked. The manager finds its store through a global current pointer, which the fixture sets
 * before each test and clears afterwards. Events that leave no mark in a return value are looked
 * up in the in-memory trace.
 */
#include "game/core/ADataManager.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/storage/MemoryPreferenceStore.h"

namespace {

// A record with its own prefix and version, as the services keep theirs.
class PrefixedData : public Quorvex::ADataManager {
  ENGINE_COMPONENT(PrefixedData)

 public:
  // Prefix, key and version are joined without separators, so LEVEL is stored as QX_LEVEL3.
  PrefixedData() : ADataManager("QX_", 3) {}
};

struct Offer {
  std::string name;
  int price = 0;
  bool operator==(const Offer&) const = default;
};
// Generates the JSON conversions for the type. Reading throws when a field is missing or has the
// wrong type, which the manager has to turn into its default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Offer, name, price)

class ADataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PreferenceStore::setCurrent(&store);
    engine::Trace::openMemory();
  }
  void TearDown() override {
    engine::Trace::close();
    // The store is a member of the fixture, so the global pointer must be dropped before the
    // member is destroyed.
    engine::PreferenceStore::setCurrent(nullptr);
  }

  static bool traced(const std::string& fragment) {
    for (const std::string& line : engine::Trace::lines()) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  engine::MemoryPreferenceStore store;
  PrefixedData data;
};

TEST_F(ADataManagerTest, EveryOperationUsesPrefixKeyAndVersion) {
  EXPECT_EQ(data.GetKey("LEVEL"), "QX_LEVEL3");
  data.SetInt("LEVEL", 4);
  EXPECT_EQ(store.findInt("QX_LEVEL3"), 4);
  EXPECT_TRUE(data.HasKey("LEVEL"));
  // The manager composes the key again, so this looks for QX_QX_LEVEL33.
  EXPECT_FALSE(data.HasKey("QX_LEVEL3"));
  store.setInt("LEVEL", 9);  // the bare key is another value
  EXPECT_EQ(data.GetInt("LEVEL", 0), 4);
  data.DeleteKey("LEVEL");
  EXPECT_FALSE(store.hasKey("QX_LEVEL3"));
  EXPECT_TRUE(store.hasKey("LEVEL"));
}

TEST_F(ADataManagerTest, ABoolIsTheIntOneOrZeroAndOnlyOneReadsTrue) {
  data.SetBool("b", true);
  EXPECT_EQ(store.findInt("QX_b3"), 1);
  data.SetBool("b", false);
  EXPECT_EQ(store.findInt("QX_b3"), 0);
  // The default passed below is true, so a false result must come from the stored number and not
  // from the fallback.
  for (const int stored : {2, -1, 0}) {
    store.setInt("QX_b3", stored);
    EXPECT_FALSE(data.GetBool("b", true)) << stored;
  }
  store.setInt("QX_b3", 1);
  EXPECT_TRUE(data.GetBool("b", false));
  EXPECT_TRUE(data.GetBool("absent", true));
  EXPECT_FALSE(data.GetBool("absent", false));
  EXPECT_FALSE(store.hasKey("QX_absent3"));
}

TEST_F(ADataManagerTest, GettersReturnTheirDefaultWhenAbsentOrOfAnotherType) {
  EXPECT_EQ(data.GetInt("i", 7), 7);
  EXPECT_EQ(data.GetFloat("f", 0.5f), 0.5f);
  EXPECT_EQ(data.GetString("s", "none"), "none");
  // Each key now holds a type its getter does not ask for. The text 12 is not parsed into a
  // number; the default 7 comes back.
  data.SetString("i", "12");
  data.SetInt("f", 1);
  data.SetFloat("s", 2.0f);
  EXPECT_EQ(data.GetInt("i", 7), 7);
  EXPECT_EQ(data.GetFloat("f", 0.5f), 0.5f);
  EXPECT_EQ(data.GetString("s", "none"), "none");
  // The failed reads neither removed nor replaced the three mismatched entries.
  EXPECT_EQ(store.size(), 3u);
}

TEST_F(ADataManagerTest, ObjectsAndArraysAreStoredAsJsonText) {
  data.SetObject("offer", Offer{"bear", 300});
  EXPECT_EQ(store.findString("QX_offer3"), R"({"name":"bear","price":300})");
  EXPECT_EQ(data.GetObject<Offer>("offer"), (Offer{"bear", 300}));
  data.SetArray("days", std::vector<int>{1, 2, 3});
  EXPECT_EQ(store.findString("QX_days3"), "[1,2,3]");
  EXPECT_EQ(data.GetArray<int>("days"), (std::vector<int>{1, 2, 3}));
  // The byte 0xff is never valid in UTF-8, and the JSON library refuses to write it by default.
  // The check is that the setter still stores an entry.
  data.SetObject("bad utf8", std::string("a\xff"));
  EXPECT_TRUE(store.hasKey("QX_bad utf83"));
}

TEST_F(ADataManagerTest, AbsentOrUnreadableJsonReadsTheDefault) {
  EXPECT_EQ(data.GetObject<Offer>("offer", R"({"name":"dog","price":5})"), (Offer{"dog", 5}));
  EXPECT_EQ(data.GetArray<int>("days", "[4]"), std::vector<int>{4});
  EXPECT_TRUE(data.GetArray<int>("days").empty());

  struct Case {
    const char* stored;
    const char* why;
  };
  // The first two texts do not parse; the last two parse but do not convert to an offer. All four
  // must give the default offer.
  for (const Case& c :
       {Case{R"({"name":"bear",)", "cut short"}, Case{"", "empty"},
        Case{R"({"name":7,"price":"x"})", "wrong types"}, Case{"[1,2]", "array for object"}}) {
    store.setString("QX_offer3", c.stored);
    EXPECT_EQ(data.GetObject<Offer>("offer", R"({"name":"dog","price":5})"), (Offer{"dog", 5})) << c.why;
  }
  EXPECT_TRUE(traced(R"("ev":"prefs_bad_json","key":"QX_offer3")"));
  store.setString("QX_days3", "not json");
  EXPECT_EQ(data.GetArray<int>("days", "[4]"), std::vector<int>{4});
  // A default that does not fit either reads as an empty value.
  EXPECT_EQ(data.GetObject<Offer>("absent", "oops"), Offer{});
  EXPECT_TRUE(data.GetArray<int>("absent", R"({"a":1})").empty());
}

TEST_F(ADataManagerTest, DeleteAllClearsTheWholeStoreOnlyWhenForced) {
  data.SetInt("a", 1);
  // This key lacks the manager's prefix, so its removal shows that a forced delete is not limited
  // to the manager's own entries.
  store.setString("LEVEL1", "other record");
  data.DeleteAll(false);
  EXPECT_EQ(store.size(), 2u);
  data.DeleteAll(true);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(traced(R"("ev":"prefs_delete_all")"));
}

TEST_F(ADataManagerTest, UsingItWithoutAStoreSaysSo) {
  engine::PreferenceStore::setCurrent(nullptr);
  try {
    data.GetInt("a", 0);
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("no preference store"), std::string::npos) << e.what();
  }
}

}  // namespace
