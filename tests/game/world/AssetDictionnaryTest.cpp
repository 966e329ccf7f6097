/*
 * Checks how AssetDictionnary::Parse turns JSON text into an ordered list of name and reference
 * pairs, and how it reports bad input. Good text must keep its order and offer a lookup by name
 * through get(). Bad text must give one error that carries the file name passed in and either the
 * path of the faulty value or the line of the syntax error.
 */
#include "game/world/AssetDictionnary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Quorvex::AssetDictionnary;

// Map2 is listed before Map1 on purpose, so a list sorted by name would fail the check on the
// first entry.
TEST(AssetDictionnaryTest, KeepsTheOrderAndMapsNamesToReferences) {
  const AssetDictionnary::Result read = AssetDictionnary::Parse(
      R"({ "references": [ { "name": "Map2", "reference": "Maps/Map2.json" },
                           { "name": "Map1", "reference": "Maps/Map1.json" } ] })",
      "Maps/Maps.json");
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.value.references.size(), 2u);
  EXPECT_EQ(read.value.references[0].name, "Map2");
  EXPECT_EQ(read.value.get().at("Map1").path, "Maps/Map1.json");
}

// One faulty text, with the slash-separated path to the offending value; list indexes in that path
// start at 0.
struct BadList {
  const char* text;
  const char* path;
  const char* message;  // part of the expected message
};

class AssetDictionnaryFaultTest : public ::testing::TestWithParam<BadList> {};

TEST_P(AssetDictionnaryFaultTest, NamesTheFileAndTheValue) {
  const AssetDictionnary::Result read = AssetDictionnary::Parse(GetParam().text, "Maps/Bad.json");
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_EQ(read.errors[0].file, "Maps/Bad.json");
  EXPECT_EQ(read.errors[0].path, GetParam().path);
  EXPECT_NE(read.errors[0].message.find(GetParam().message), std::string::npos) << read.errors[0].message;
  EXPECT_TRUE(read.value.references.empty()) << "a faulty list is not used";
}

// The duplicate case puts "A" at indexes 0 and 2, so the error points at the second use and its
// message at the first. An empty array as the whole document is reported at /references, like a
// list of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Faults, AssetDictionnaryFaultTest,
    ::testing::Values(
        BadList{
            R"({ "references": [ { "name": "A", "reference": "a.json" }, { "name": "B", "reference": "b.json" },
                                     { "name": "A", "reference": "c.json" } ] })",
            "/references/2/name", "duplicate name \"A\" (first at /references/0)"},
        BadList{R"({ "references": [ { "name": "A" } ] })", "/references/0/reference", "non-empty string"},
        BadList{R"({ "references": [ { "name": "", "reference": "a.json" } ] })", "/references/0/name",
                "non-empty string"},
        BadList{R"({ "references": [ { "name": "A", "reference": "a.json", "weight": 2 } ] })",
                "/references/0/weight", "unknown field"},
        BadList{R"({ "references": { "A": "a.json" } })", "/references", "expected an array"},
        BadList{R"([])", "/references", "expected an array"}));

TEST(AssetDictionnaryTest, ASyntaxErrorGivesItsLine) {
  const AssetDictionnary::Result read =
      AssetDictionnary::Parse("{\n  \"references\": [,]\n}", "Maps/Bad.json");
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_EQ(read.errors[0].line, 2);
}

}  // namespace
