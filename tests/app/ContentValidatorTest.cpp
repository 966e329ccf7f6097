/*
 * Runs the content validator over the shipped content and over deliberately damaged copies of it,
 * and compares what is reported with expected text. Tests take one of two routes: they call
 * ContentValidator::Validate directly and look at the returned faults, or they set the fixture's
 * options, call run() and read the exit status and the captured out and err. The parameterised
 * tests keep one order: copy the content, change one file in the copy, set
 * options.validateContent, run, then match substrings. That flag decides whether run() validates
 * or plays, so the same hostile files can be tried on both.
 */
#include "app/ContentValidator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameComponents.h"
#include "tests/support/BootFixture.h"

namespace {

using Quorvex::ContentValidator;
using ::testing::HasSubstr;

// Joins the faults one to a line for use as an assertion message, so a failing test shows what was
// found and not just how many. An empty list gives an empty string.
std::string lines(const std::vector<engine::ContentError>& faults) {
  std::string out;
  for (const engine::ContentError& fault : faults) out += fault.toString() + "\n";
  return out;
}

class ContentValidatorTest : public QuorvexTest::BootFixture {};

TEST_F(ContentValidatorTest, TheGameContentIsSound) {
  // Validate is called here without going through run(), so the test registers the component types
  // itself before any content that names them is checked.
  Quorvex::RegisterGameComponents();
  const std::vector<engine::ContentError> faults = ContentValidator::Validate(options.contentDir);
  EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST_F(ContentValidatorTest, TheApplicationValidatesAndExitsCleanly) {
  options.validateContent = true;
  EXPECT_EQ(run(), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  // The colon and space are part of the match: a summary with ": 10 faults" does not contain ": 0
  // faults", though "10 faults" alone would contain "0 faults".
  EXPECT_THAT(out.str(), HasSubstr(": 0 faults"));
  EXPECT_FALSE(std::filesystem::exists(options.dataDir / "preferences.db")) << "validation plays nothing";
}

// One damaged file and the complaint it must cause. The file may replace a shipped one or be new,
// and the fault is matched as a substring of the error output, so a row can give a whole message
// or just the file name.
struct Breakage {
  const char* file;   // relative to the content root
  const char* text;   // its new contents
  const char* fault;  // what the fault line says
};

// The fault need not name the file that was written: Sign.json shows a key that no table has, and
// the complaint lands on I18n/DE.json. In the rows with a blast and a strongbox at 1.5 on x, the
// trigger's radius is 3, so distance is not what keeps the two apart; only the missing bodies or
// the layers can be the reason.
constexpr Breakage kBreakages[] = {
    {"Templates/Broken.json", R"({ "root": { "name": "Broken", "layer": "Nowhere" } })",
     "Templates/Broken.json: /root/layer: expected the name of a defined layer"},
    {"Maps/Deep/Typo.json", R"({ "root": { "components": [ { "type": "NoSuchType" } ] } })",
     "Maps/Deep/Typo.json: /root/components/0/type: unknown component type"},
    {"Templates/Cut.json", R"({ "root": )", "Templates/Cut.json:1:"},
    {"I18n/DE.json", R"({ "Play": 3 })", "I18n/DE.json: /Play"},
    {"Templates/Sign.json",
     R"({ "root": { "name": "Sign", "components": [ { "type": "I18nText", "fields": { "key": "Hello there" } } ] } })",
     "I18n/DE.json: no text for the key \"Hello there\" that Templates/Sign.json shows"},
    {"Sounds/Effects/Noise.wav", "not a wave file", "Sounds/Effects/Noise.wav: not a WAV file"},
    {"Services/QXConfig.json", "{}", "Services/QXConfig.json"},
    {"Skills/Skills.json", R"({ "skills": [] })", "Skills/Skills.json"},
    {"Physics/Layers.json", R"({ "layers": 3 })", "Physics/Layers.json"},
    {"Templates/Thrower.json",
     R"({ "root": { "name": "Thrower", "components": [ { "type": "Enemy" },
          { "type": "Bomber", "fields": { "_pfToInstant": "Templates/Props/TNT" } } ] } })",
     "Templates/Thrower.json: /root/components/1/fields/_pfToInstant: the thrown bomb needs a BoxCollider"},
    // A crate that only a blast breaks, next to a barrel whose blast has no body: both are static.
    {"Maps/Blasts.json", R"({ "root": { "name": "Blasts", "children": [
        { "name": "Keg", "components": [ { "type": "TNT" } ], "children": [
          { "name": "Blast", "tag": "PlayerSkill",
            "components": [ { "type": "SphereCollider", "fields": { "isTrigger": true, "radius": 3 } } ] } ] },
        { "name": "Strongbox", "position": [1.5, 0, 0],
          "components": [ { "type": "BoxCollider" }, { "type": "DestructibleObjet", "fields": { "tntOnly": true } } ] } ] } })",
     "Maps/Blasts.json: /root/children/0/children/0: the trigger of \"Blasts/Keg/Blast\" is what sets off "
     "\"Blasts/Strongbox\" (at /root/children/1), but the two can never meet: neither has a Rigidbody"},
    // The same, with the crate placed in its stead by a placeholder: the shipped blast-only crate.
    {"Maps/Placed.json", R"({ "root": { "name": "Placed", "children": [
        { "name": "Keg", "components": [ { "type": "TNT" } ], "children": [
          { "name": "Blast", "tag": "PlayerSkill",
            "components": [ { "type": "SphereCollider", "fields": { "isTrigger": true, "radius": 3 } } ] } ] },
        { "name": "Box0", "position": [1.5, 0, 0],
          "components": [ { "type": "GenerateBox", "fields": { "prefab": "Maps/Props/TntOnlyCrate" } } ] } ] } })",
     "\"Placed/Box0 > TntOnlyCrate/Crate\" (at /root/children/1), but the two can never meet: neither has"},
    // A blast with a body, on a layer that ignores the crate's.
    {"Maps/Layers.json", R"({ "root": { "name": "Layers", "children": [
        { "name": "Keg", "components": [ { "type": "TNT" } ], "children": [
          { "name": "Blast", "tag": "PlayerSkill", "layer": "Fragment",
            "components": [ { "type": "SphereCollider", "fields": { "isTrigger": true, "radius": 3 } },
                            { "type": "Rigidbody", "fields": { "isKinematic": true } } ] } ] },
        { "name": "Strongbox", "layer": "Player", "position": [1.5, 0, 0],
          "components": [ { "type": "BoxCollider" }, { "type": "DestructibleObjet", "fields": { "tntOnly": true } } ] } ] } })",
     "Maps/Layers.json: /root/children/0/children/0: the trigger of \"Layers/Keg/Blast\" is what sets off "
     "\"Layers/Strongbox\" (at /root/children/1), but the two can never meet: their layers ignore each "
     "other"},
    // A level with such a crate and no barrel at all.
    {"Maps/Lonely.json", R"({ "root": { "name": "Lonely", "components": [ { "type": "Map" } ], "children": [
        { "name": "Strongbox",
          "components": [ { "type": "BoxCollider" }, { "type": "DestructibleObjet", "fields": { "tntOnly": true } } ] } ] } })",
     "Maps/Lonely.json: /root/children/0: \"Lonely/Strongbox\" waits for something placed in its level to "
     "set it "
     "off, and nothing in this level can"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Breakage. Without it a failing row would be printed as the raw bytes of three pointers.
void PrintTo(const Breakage& breakage, std::ostream* out) {
  *out << breakage.file;
}

class BrokenContentTest : public QuorvexTest::BootFixture, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenContentTest, IsReportedAndFailsTheRun) {
  // The shipped files stay untouched, since the write goes to the copy. No content folder is set
  // in this test, so run() depends on copyContent() for reading the damaged one.
  const std::filesystem::path file = copyContent() / GetParam().file;
  // A row may bring a folder of its own, as Maps/Deep/Typo.json does. Folders that already exist
  // are left as they are.
  std::filesystem::create_directories(file.parent_path());
  write(file, GetParam().text);
  options.validateContent = true;
  EXPECT_EQ(run(), 1);
  EXPECT_THAT(err.str(), HasSubstr(GetParam().fault));
  // The summary has to agree with the exit status: a failed run may not also claim that nothing
  // was found.
  EXPECT_THAT(out.str(), ::testing::Not(HasSubstr(": 0 faults")));
}

// No name generator is given, so these tests are numbered by their row: adding a row in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Files, BrokenContentTest, ::testing::ValuesIn(kBreakages));

// Files the game reads at start, broken in ways a loader must survive: numbers beyond a double,
// nesting and arrays past any content's need, valid JSON that is not the file's format. The
// validator and the game refuse each with the same one line naming the file and the JSON path.
struct Hostile {
  // Becomes the test's name as it stands, so it must be unique in the table and hold nothing
  // GoogleTest refuses in a name, such as spaces.
  std::string what;
  std::string file;  // relative to the content root
  std::string text;
  // Begins with the file name, because the validator test puts "quorvex: " directly in front of it
  // and so ties the match to the start of a message.
  std::string fault;
  // What the game says where it differs from the validator: the fault of what needed the file.
  // None when the game plays on without what the file gave (a clip it does not show at once).
  std::optional<std::string> gameFault = fault;
};

// Builds the oversized inputs, some above a hundred thousand bytes, so the full length is reserved
// before appending. A count of 0 gives an empty string.
std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// The JSON pointer of `count` members of the same name, one inside the other.
std::string pointer(std::string_view member, std::size_t count) {
  // pointer("a", 3) gives "/a/a/a". The member name is not escaped, so it must not contain "/" or
  // "~", which have a meaning of their own in a JSON pointer.
  return repeated("/" + std::string(member), count);
}

// The rows are built on the first call and live until the program ends, so the returned reference
// stays valid. A row with four values gets its gameFault from fault; a fifth value replaces it.
const std::vector<Hostile>& hostileFiles() {
  // The numbers sit around the limits. Each nesting fault has a path of 64 steps, such as root,
  // children and 62 zeros, which leads to the 65th container. 5001 children are refused at index
  // 4096, the first beyond the limit. 4001 placed maps stay under that limit, so the count of
  // objects is what trips. The long map list is about ten million bytes and ends in a stray comma,
  // yet its size must be the complaint, not its syntax.
  static const std::vector<Hostile> rows = {
      {"LayerBeyondDouble", "Physics/Layers.json", R"({ "layers": { "Ground": 1e309 } })",
       "Physics/Layers.json: /layers/Ground: number overflow parsing '1e309'"},
      {"MaterialBeyondDouble", "Materials/Materials.json",
       R"({ "materials": { "Rock": { "colour": [-1e309, 0, 0] } } })",
       "Materials/Materials.json: /materials/Rock/colour/0: number overflow parsing '-1e309'",
       "the material library \"Materials/Materials.json\" has faults or is missing"},
      {"SpriteBeyondDouble", "Sprites/Sprites.json", R"({ "sprites": { "Coin": { "size": [4, 1e309] } } })",
       "Sprites/Sprites.json: /sprites/Coin/size/1: number overflow", "is not in \"Sprites/Sprites.json\""},
      {"ServicesBeyondDouble", "Services/QXConfig.json", R"({ "ads": 1e309 })",
       "Services/QXConfig.json: /ads: number overflow"},
      {"SkillBeyondDouble", "Skills/Skills.json", R"({ "readers": [], "skills": [ { "name": 1e309 } ] })",
       "Skills/Skills.json: /skills/0/name: number overflow"},
      {"MapListBeyondDouble", "Maps/Maps.json",
       R"({ "references": [ { "name": "Map1", "reference": 1e309 } ] })",
       "Maps/Maps.json: /references/0/reference: number overflow"},
      {"LanguageBeyondDouble", "I18n/EN.json", R"({ "Play": -1e309 })",
       "I18n/EN.json: /Play: number overflow"},
      {"ClipBeyondDouble", "Animations/Clips/NinjaIdle.json", R"({ "duration": 1e309 })",
       "Animations/Clips/NinjaIdle.json: /duration: number overflow", std::nullopt},
      {"SceneBeyondDouble", "Scenes/Game.json", R"({ "root": { "position": [0, 1e309, 0] } })",
       "Scenes/Game.json: /root/position/1: number overflow"},
      {"SceneNestedDeep", "Scenes/Game.json", R"({ "root": { "children": )" + repeated("[", 100000),
       "Scenes/Game.json: /root/children" + repeated("/0", 62) + ": nesting deeper than 64 levels"},
      {"LanguageNestedDeep", "I18n/DE.json", R"({ "Play": )" + repeated(R"({ "a": )", 100000) + "0",
       "I18n/DE.json: /Play" + pointer("a", 63) + ": nesting deeper than 64 levels"},
      {"TemplateNestedDeep", "Templates/Effects/FireWave.json", repeated("[", 100000) + repeated("]", 100000),
       "Templates/Effects/FireWave.json: " + repeated("/0", 64) + ": nesting deeper than 64 levels",
       "Templates/Effects/FireWave: no template for the entry of ResourcesManager.prefabs"},
      {"SceneWithTooManyChildren", "Scenes/Game.json",
       R"({ "root": { "children": [)" + repeated("{},", 5000) + "{}] } }",
       "Scenes/Game.json: /root/children/4096: more than 4096 members in one array or object"},
      {"ScenePlacingAMapThousandsOfTimes", "Scenes/Game.json",
       R"({ "root": { "children": [)" + repeated(R"({ "instance": "Maps/Map19" }, )", 4000) +
           R"({ "instance": "Maps/Map19" }] } })",
       "Scenes/Game.json: /root: more than 20000 objects with the templates it places"},
      {"MapListTooLarge", "Maps/Maps.json",
       R"({ "references": [)" + repeated(R"({ "name": "Map1", "reference": "Maps/Map1.json" }, )", 200000) +
           "] }",
       "Maps/Maps.json: larger than 1048576 bytes"},
      {"TemplateAnEmptyObject", "Templates/Effects/FireWave.json", "{}",
       "Templates/Effects/FireWave.json: missing \"root\"",
       "Templates/Effects/FireWave: no template for the entry of ResourcesManager.prefabs"},
      {"TemplateAnArray", "Templates/Effects/FireWave.json", "[]",
       "Templates/Effects/FireWave.json: expected an object with \"name\" and \"root\", found an array of 0",
       "Templates/Effects/FireWave: no template for the entry of ResourcesManager.prefabs"},
      {"TemplateANumber", "Templates/Effects/FireWave.json", "0",
       "Templates/Effects/FireWave.json: expected an object with \"name\" and \"root\", found 0",
       "Templates/Effects/FireWave: no template for the entry of ResourcesManager.prefabs"},
      {"MapWithoutReference", "Maps/Maps.json", R"({ "references": [ { "name": "Map1" } ] })",
       "Maps/Maps.json: /references/0/reference: expected a non-empty string"},
      {"MapWithoutName", "Maps/Maps.json", R"({ "references": [ { "reference": "Maps/Map1.json" } ] })",
       "Maps/Maps.json: /references/0/name: expected a non-empty string"},
  };
  return rows;
}

// Shares one run between two tests, which differ only in whether the program validates or plays
// and in the status they expect.
class HostileContentTest : public QuorvexTest::BootFixture, public ::testing::WithParamInterface<Hostile> {
 protected:
  // The error output of a run with the hostile file in place, which must refuse to go on.
  std::string refusal(bool validate, int status = 1) {
    const std::filesystem::path content = copyContent();
    const std::filesystem::path file = content / GetParam().file;
    write(file, GetParam().text);
    options.validateContent = validate;
    // An EXPECT, as GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    // The error text is therefore still checked and returned after a wrong status.
    EXPECT_EQ(run(), status);
    // Faults name the files under the test's content folder; the table names them from its root.
    std::string lines = err.str();
    // The trailing slash goes too, so that a full path is cut down to "Maps/Maps.json", the form
    // used in the table.
    const std::string prefix = content.string() + "/";
    // Searches from the start again after each removal. Every pass shortens the text by the
    // prefix, so the loop ends once no occurrence is left.
    for (std::size_t at; (at = lines.find(prefix)) != std::string::npos;) lines.erase(at, prefix.size());
    std::istringstream each(lines);
    // This is what holds a message to one line: a message broken in two would leave a second line
    // without the program's prefix. Empty output passes, which suits a run that plays on.
    for (std::string line; std::getline(each, line);) EXPECT_TRUE(line.starts_with("quorvex: ")) << line;
    return lines;
  }
};

TEST_P(HostileContentTest, TheValidatorReportsItInOneLine) {
  // Matches the validator's own fault even for rows where the game words it differently or says
  // nothing.
  EXPECT_THAT(refusal(true), HasSubstr("quorvex: " + GetParam().fault));
}

TEST_P(HostileContentTest, TheGameRefusesItInOneLineOrPlaysOn) {
  const std::optional<std::string>& fault = GetParam().gameFault;
  // A row without a game fault expects status 0, since the game is to carry on without the file.
  const std::string lines = refusal(false, fault ? 1 : 0);
  // With no fault expected, the exit status and the line prefixes checked in refusal() are the
  // whole test.
  if (fault) {
    EXPECT_THAT(lines, HasSubstr(*fault));
  }
}

// Names each test after its row, for example "LayerBeyondDouble", so one can be picked by a filter
// and keeps its name when rows move.
INSTANTIATE_TEST_SUITE_P(Files, HostileContentTest, ::testing::ValuesIn(hostileFiles()),
                         [](const auto& row) { return row.param.what; });

// Shipped files with one thing taken out that the game needs: the fault names the file and the JSON
// path where it shows, and every map that counts on it.
struct ShippedEdit {
  const char* what;
  const char* file;  // relative to the content root
  // A plain function pointer, so the lambdas in the table cannot capture anything. It changes the
  // parsed document in place.
  void (*edit)(nlohmann::json& document);
  // All of these must appear in the error output, in any order, and further faults are allowed.
  std::vector<const char*> faults;
};

// Looks at direct children only and returns the first match, or null when there is none. The
// pointer leads into the document itself, so edits through it are kept, but it does not survive a
// change to the children array. A child without a name counts as having an empty one.
nlohmann::json* childNamed(nlohmann::json& node, std::string_view name) {
  for (nlohmann::json& child : node["children"])
    if (child.value("name", "") == name) return &child;
  return nullptr;
}

void eraseComponent(nlohmann::json& object, std::string_view type) {
  auto& list = object["components"];
  // Removes every component of the type and keeps the others in order. Order matters because fault
  // paths count components by index.
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const nlohmann::json& c) { return c["type"] == type; }),
      list.end());
}

// An edit to a template can show elsewhere: taking the body from the barrel's blast is reported in
// the maps that place the barrel, at the path where each one places it. Some entries give just the
// map's file name, which checks that the map is reported but not how.
const ShippedEdit kShippedEdits[] = {
    {"the barrel's blast without its body",
     "Templates/Props/TNT.json",
     [](nlohmann::json& d) { eraseComponent(*childNamed(d["root"], "Blast"), "Rigidbody"); },
     {"Maps/Map4.json: /root/children/2/children/0/children/0: the trigger of "
      "\"Map4/Props/Keg0/Barrel/Blast\" is "
      "what sets off \"Map4/Props/Strongbox0\"",
      "Maps/Map17.json: /root/children/1/children/3/children/1: the trigger of "
      "\"Map17/Props/Step3/Tnt1/Barrel/Blast\" is what sets off \"Map17/Props/Step3/Box0 > "
      "TntOnlyCrate/Crate\"",
      "Maps/Map18.json", "Maps/Map20.json", "Maps/Map9.json", "Maps/Map12.json"}},
    {"the walker without its helmet point",
     "Templates/Enemies/Walker.json",
     [](nlohmann::json& d) {
       for (nlohmann::json& c : d["root"]["components"]) {
         // Found by type and not by position, although the expected fault names index 7: if the
         // template's components are reordered, the edit still works but the expected path needs
         // changing.
         if (c["type"] != "FractureManager") continue;
         // A reference, so that the erase below reaches the document and not a copy of the list.
         nlohmann::json& points = c["fields"]["bodyParts"];
         points.erase(std::find(points.begin(), points.end(), "Parts/Helmet"));
       }
     },
     {"Templates/Enemies/Walker.json: /root/components/7/fields/bodyParts: no part point for Helmet: an "
      "armour "
      "break places the pieces of that part at one"}},
};

// Serves the same purpose as the overload for Breakage, but prints the description, as two rows
// could edit the same file.
void PrintTo(const ShippedEdit& edit, std::ostream* out) {
  *out << edit.what;
}

class ShippedEditTest : public QuorvexTest::BootFixture, public ::testing::WithParamInterface<ShippedEdit> {};

TEST_P(ShippedEditTest, IsReportedWhereItShows) {
  const std::filesystem::path file = copyContent() / GetParam().file;
  nlohmann::json document = nlohmann::json::parse(read(file));
  GetParam().edit(document);
  // Writing the document back may reorder the members of an object, since nlohmann::json sorts
  // keys by default, but arrays keep their order. The indexed paths in the expected faults
  // therefore still hold.
  write(file, document.dump(2));
  options.validateContent = true;
  EXPECT_EQ(run(), 1);
  for (const char* fault : GetParam().faults) EXPECT_THAT(err.str(), HasSubstr(fault));
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedEditTest, ::testing::ValuesIn(kShippedEdits), [](const auto& row) {
  std::string name = row.param.what;
  // GoogleTest accepts no spaces or apostrophes in a name, so "the barrel's blast without its
  // body" becomes "thebarrelsblastwithoutitsbody". Two descriptions must not become equal this
  // way. The cast is needed because isalnum is undefined for negative char values.
  std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return name;
});

TEST_F(ContentValidatorTest, ReportsEveryFaultOnALineOfItsOwn) {
  const std::filesystem::path content = copyContent();
  // Two faults in one object, a number where a flag belongs and a scale of one number, show that
  // checking goes on after the first fault in a file.
  write(content / "Templates/A.json", R"({ "root": { "active": 1, "scale": [1] } })");
  write(content / "I18n/DE.json", R"({ "Play": false })");
  Quorvex::RegisterGameComponents();
  const std::vector<engine::ContentError> faults = ContentValidator::Validate(content);
  // An ASSERT, because the lines below index the list and must not run when it is shorter. Exactly
  // three also means that no fault is reported twice.
  ASSERT_EQ(faults.size(), 3u) << lines(faults);
  EXPECT_EQ(faults[0].path, "/root/active");
  EXPECT_EQ(faults[1].path, "/root/scale");
  // Being last, this fault also fixes the order: those of the template come before those of the
  // language table.
  EXPECT_THAT(faults[2].file, HasSubstr("DE.json"));
}

}  // namespace
