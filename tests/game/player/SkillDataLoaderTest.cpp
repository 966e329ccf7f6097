// GCC 12 reports a false -Warray-bounds inside the standard map that nlohmann/json builds objects
// with when it inlines the parser at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif

#include "game/player/SkillDataLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/player/SkillNames.h"

namespace {

using Json = nlohmann::json;
using Quorvex::SkillDataLoader;
using Quorvex::SkillNames;
using ::testing::HasSubstr;

// Built from the source folder given by the build, so the tests do not depend on the working
// directory.
const std::filesystem::path kSkillsFile =
    std::filesystem::path(QUORVEX_SOURCE_DIR) / "content/Skills/Skills.json";

// Parses the file anew at each call, so a test can break its copy without affecting the others. A
// missing or malformed file makes the parser throw.
Json realContent() {
  std::ifstream in(kSkillsFile);
  return Json::parse(in);
}

// Returns a reference into the document, so assigning through it edits the document itself. It
// must not be used after the document is gone.
Json& element(Json& document, std::size_t skill) {
  return document["skills"][skill]["element"];
}

TEST(SkillDataLoaderTest, TheGamesFileHoldsEverySkillInJutsuOrderWithThreeLevels) {
  const SkillDataLoader::Result loaded = SkillDataLoader::loadFile(kSkillsFile);
  // The streamed text is evaluated only when the assertion fails, so front() is never called on an
  // empty list of errors.
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().toString();
  // Fatal, because the loop and the fixed indexes below rely on this size.
  ASSERT_EQ(loaded.skills.size(), SkillNames::COUNT);
  for (std::size_t i = 0; i < SkillNames::COUNT; ++i) {
    SCOPED_TRACE(SkillNames::ALL[i]);
    EXPECT_EQ(loaded.skills[i].name, SkillNames::ALL[i]);
    const Quorvex::SkillDatas& d = loaded.skills[i].element;
    ASSERT_EQ(d.prices.size(), 3u);
    EXPECT_EQ(d.prices[0], 0) << "the base level is never charged";
    EXPECT_LT(d.prices[1], d.prices[2]);
    // There is a price for level 2 but none for level 3, so level 1 has an upgrade and level 2 has
    // none.
    EXPECT_TRUE(d.hasUpgradeAfter(1));
    EXPECT_FALSE(d.hasUpgradeAfter(2));
  }
  // Skills can be picked by number because the loop above has checked that the entries follow the
  // order of the names.
  const Quorvex::SkillDatas& fireBall = loaded.skills[0].element;
  EXPECT_EQ(fireBall.fxPrefabAt(2), std::string_view("FireBall2"));
  EXPECT_TRUE(fireBall.explodesAt(2));
  EXPECT_FALSE(fireBall.explodesAt(1));
  const Quorvex::SkillDatas& lineBumper = loaded.skills[17].element;
  EXPECT_EQ(lineBumper.lifeAt(0), std::nullopt) << "the bumper ends by itself";
}

TEST(SkillDataLoaderTest, AFileThatCannotBeReadIsOneFaultNamingIt) {
  const std::filesystem::path missing =
      std::filesystem::path(QUORVEX_SOURCE_DIR) / "no-such-folder/Skills.json";
  const SkillDataLoader::Result loaded = SkillDataLoader::loadFile(missing);
  // An unreadable file comes back as an error in the result, with no skills, and not as an
  // exception.
  ASSERT_EQ(loaded.errors.size(), 1u);
  EXPECT_THAT(loaded.errors[0].toString(), HasSubstr(missing.string()));
  EXPECT_TRUE(loaded.skills.empty());
}

TEST(SkillDataLoaderTest, SyntaxErrorsGiveLineAndColumn) {
  const SkillDataLoader::Result loaded = SkillDataLoader::loadText("{\n  \"skills\": [,]\n}", "Skills.json");
  ASSERT_EQ(loaded.errors.size(), 1u);
  EXPECT_EQ(loaded.errors[0].line, 2);
  // In the second line, two spaces, the quoted key, the colon, a space and the bracket fill
  // columns 1 to 13, so the stray comma is at column 14.
  EXPECT_EQ(loaded.errors[0].column, 14);
  EXPECT_THAT(loaded.errors[0].toString(), HasSubstr("Skills.json:2:14: "));
}

// A fault expected from a broken file: the JSON path and a part of the message.
struct Fault {
  // A slash-separated path with indexes from 0: /skills/0/element/prices/1 is the second price of
  // the first skill.
  std::string path;
  // Matched as a substring, so the table can leave out the end of a long message.
  std::string message;
};

struct BrokenFile {
  // Becomes part of the test's name, so it has to be unique and hold only letters, digits and
  // underscores.
  std::string name;
  // Edits a fresh copy of the game's content, so the faults found come from this edit alone.
  std::function<void(Json&)> breakIt;
  // Listed in the order in which the loader reports them, since they are compared one by one.
  std::vector<Fault> faults;
};

// GoogleTest finds this function through the type's namespace. Without it, a failing case would be
// printed as raw bytes.
void PrintTo(const BrokenFile& c, std::ostream* os) {
  *os << c.name;
}

class BrokenSkillFileTest : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenSkillFileTest, NamesTheFileThePathTheSkillAndTheField) {
  Json document = realContent();
  GetParam().breakIt(document);
  // The edited document is turned back into text so that it passes through the same parsing as a
  // real file. The file name is just a label that has to come back in the errors.
  const SkillDataLoader::Result loaded = SkillDataLoader::loadText(document.dump(2), "Skills/Skills.json");
  // A single fault rejects the whole file: none of the intact skills are handed out.
  EXPECT_TRUE(loaded.skills.empty());
  std::ostringstream all;
  for (const auto& e : loaded.errors) all << e.toString() << "\n";
  // Fatal, so that the loop below never indexes past the expected faults. The joined messages show
  // what was reported instead.
  ASSERT_EQ(loaded.errors.size(), GetParam().faults.size()) << all.str();
  for (std::size_t i = 0; i < loaded.errors.size(); ++i) {
    EXPECT_EQ(loaded.errors[i].file, "Skills/Skills.json");
    EXPECT_EQ(loaded.errors[i].path, GetParam().faults[i].path) << all.str();
    EXPECT_THAT(loaded.errors[i].message, HasSubstr(GetParam().faults[i].message));
  }
}

// The indexes follow the jutsu order: 0 is FireBall, 3 Pistols, 10 Tornado and 22 Fear, so an
// appended entry is number 23. Some edits cause two faults: a misspelled FireBall is an unknown
// name and also leaves the real one without an entry.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenSkillFileTest,
    ::testing::Values(
        BrokenFile{"MissingLevelTwoEntry",
                   [](Json& d) {
                     // A braced list of plain numbers becomes a JSON array. With two of them,
                     // level 2 has no value.
                     element(d, 0)["colliderSize"] = {0.5, 0.65};
                   },
                   {{"/skills/0/element/colliderSize",
                     "FireBall: colliderSize holds 2 entries; it needs one per level, 0 to 2"}}},
        BrokenFile{"LevelBeyondTwo",
                   [](Json& d) {
                     element(d, 0)["prices"] = {0, 100, 250, 400};
                   },
                   {{"/skills/0/element/prices", "FireBall: prices holds 4 entries"}}},
        BrokenFile{"ArrayItsReaderNeedsIsEmpty",
                   [](Json& d) { element(d, 10).erase("shootingSpeed"); },
                   {{"/skills/10/element/shootingSpeed",
                     "Tornado: shootingSpeed is empty; ShootTornado reads it at levels 0 to 2"}}},
        BrokenFile{"PricesOfTheUpgradeScreen",
                   [](Json& d) { element(d, 22)["prices"] = Json::array(); },
                   {{"/skills/22/element/prices", "Fear: prices is empty; MenuUpgrade reads it"}}},
        BrokenFile{"UnknownSkill",
                   [](Json& d) {
                     // Braced pairs that start with a string become a JSON object. Its empty
                     // element adds no second fault, as the unknown name is the one error
                     // expected.
                     d["skills"].push_back({{"name", "Shadow"}, {"element", Json::object()}});
                   },
                   {{"/skills/23/name", "unknown skill \"Shadow\""}}},
        BrokenFile{"MisspelledSkill",
                   [](Json& d) { d["skills"][0]["name"] = "Fireball"; },
                   {{"/skills/0/name", "unknown skill \"Fireball\" (names are case-sensitive: \"FireBall\")"},
                    {"/skills", "no entry for skill \"FireBall\""}}},
        BrokenFile{"MissingSkill",
                   [](Json& d) { d["skills"].erase(22); },
                   {{"/skills", "no entry for skill \"Fear\""}}},
        BrokenFile{"SecondEntryOfASkill",
                   [](Json& d) { d["skills"].push_back(d["skills"][0]); },
                   {{"/skills/23/name", "a second entry for \"FireBall\" (entry 0 is the one used)"}}},
        BrokenFile{"OutOfJutsuOrder",
                   [](Json& d) { std::swap(d["skills"][0], d["skills"][1]); },
                   {{"/skills/0/name",
                     "entry 0 is \"Laser\", but the entries follow the jutsu order: entry 0 "
                     "is \"FireBall\""}}},
        BrokenFile{"ArrayOfTheWrongType",
                   [](Json& d) { element(d, 0)["colliderSize"] = "big"; },
                   {{"/skills/0/element/colliderSize",
                     "FireBall: colliderSize: expected an array, one entry per level, each a number above 0; "
                     "found \"big\""}}},
        BrokenFile{"EntryOfTheWrongType",
                   [](Json& d) { element(d, 0)["prices"][1] = 100.5; },
                   {{"/skills/0/element/prices/1",
                     "FireBall: prices entry 1: expected a whole number from 0, found 100.5"}}},
        BrokenFile{"SpeedNotAboveZero",
                   [](Json& d) { element(d, 3)["shootingSpeed"][0] = 0; },
                   {{"/skills/3/element/shootingSpeed/0",
                     "Pistols: shootingSpeed entry 0: expected a number above 0"}}},
        BrokenFile{"ExplosionWithoutAnEndOfLife",
                   [](Json& d) { element(d, 22)["explodeInTheEndAtLevel"] = 2; },
                   {{"/skills/22/element/explodeInTheEndAtLevel",
                     "Fear: explodeInTheEndAtLevel 2 needs a lifeDuration"},
                    {"/skills/22/element/explosionPrefab",
                     "Fear: explosionPrefab is empty; the levels from 2 end in an explosion"}}},
        BrokenFile{"ExplodingLevelWithoutATemplate",
                   [](Json& d) {
                     // FireBall explodes at level 2 and not below, so the empty name at level 0 is
                     // accepted and the one at level 2 is a fault.
                     element(d, 0)["explosionPrefab"] = {"", "FireBallExplosion1", ""};
                   },
                   {{"/skills/0/element/explosionPrefab/2",
                     "FireBall: explosionPrefab entry 2 is empty; level 2 needs a name"}}},
        BrokenFile{"UnknownField",
                   [](Json& d) {
                     // The array has the right length and type, which leaves the misspelled name
                     // as the one thing wrong.
                     element(d, 0)["colliderSise"] = {1, 1, 1};
                   },
                   {{"/skills/0/element/colliderSise",
                     "FireBall: unknown field \"colliderSise\"; the fields are "
                     "colliderSize, colliderHeight"}}},
        BrokenFile{"ReaderOfAnUnknownArray",
                   [](Json& d) { d["readers"][1]["reads"].push_back("speed"); },
                   {{"/readers/1/reads/3", "ShootFireBall: expected one of the arrays colliderSize"}}}),
    [](const ::testing::TestParamInfo<BrokenFile>& param) { return param.param.name; });

}  // namespace
