/*
 * Checks the content validator both by direct calls and through a full application run. The
 * shipped content must give no faults; then copies of it are damaged, one file at a time or two
 * together, and the reports are compared. Through the application, faults go to the error stream
 * and make the exit code 1, while a sound tree gives 0 and a summary on standard output.
 */
#include "app/ContentValidator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameComponents.h"
#include "tests/support/BootFixture.h"

namespace {

using Quorvex::ContentValidator;
using ::testing::HasSubstr;

// Puts each fault on its own line, so that a failed expectation shows what was found.
std::string lines(const std::vector<engine::ContentError>& faults) {
  std::string out;
  for (const engine::ContentError& fault : faults) out += fault.toString() + "\n";
  return out;
}

class ContentValidatorTest : public QuorvexTest::BootFixture {};

TEST_F(ContentValidatorTest, TheGameContentIsSound) {
  // Validate is called directly here, without the application run that the other tests use, so the
  // test registers the component types itself.
  Quorvex::RegisterGameComponents();
  const std::vector<engine::ContentError> faults = ContentValidator::Validate(options.contentDir);
  EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST_F(ContentValidatorTest, TheApplicationValidatesAndExitsCleanly) {
  options.validateContent = true;
  EXPECT_EQ(run(), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_THAT(out.str(), HasSubstr(": 0 faults"));
  // No preferences file may appear, which shows that the run ended without starting the game's own
  // storage.
  EXPECT_FALSE(std::filesystem::exists(options.dataDir / "preferences.db")) << "validation plays nothing";
}

struct Breakage {
  const char* file;   // relative to the content root
  const char* text;   // its new contents
  const char* fault;  // what the fault line says
};

// Each row replaces or adds one file. The expected text is just a part of the report: a fault in
// readable JSON is located by its path inside the document, but the cut-off file cannot be parsed
// and is located by line, hence the "1" after its name. The I18n fault for Sign.json is reported
// against the language file that lacks the key, not against the template.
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
};

class BrokenContentTest : public QuorvexTest::BootFixture, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenContentTest, IsReportedAndFailsTheRun) {
  const std::filesystem::path file = copyContent() / GetParam().file;
  // A row may name a folder that the content does not have yet.
  std::filesystem::create_directories(file.parent_path());
  write(file, GetParam().text);
  options.validateContent = true;
  EXPECT_EQ(run(), 1);
  EXPECT_THAT(err.str(), HasSubstr(GetParam().fault));
  // The success summary must be absent too, so a failing run cannot be mistaken for a clean one by
  // its output.
  EXPECT_THAT(out.str(), ::testing::Not(HasSubstr(": 0 faults")));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenContentTest, ::testing::ValuesIn(kBreakages));

// One file with two faults and a second file with one show that validation goes on after a fault,
// both within a file and across files.
TEST_F(ContentValidatorTest, ReportsEveryFaultOnALineOfItsOwn) {
  const std::filesystem::path content = copyContent();
  write(content / "Templates/A.json", R"({ "root": { "active": 1, "scale": [1] } })");
  write(content / "I18n/DE.json", R"({ "Play": false })");
  Quorvex::RegisterGameComponents();
  const std::vector<engine::ContentError> faults = ContentValidator::Validate(content);
  // Fatal, because the lines below index three entries. The order matters as well: the template's
  // faults come before the language file's.
  ASSERT_EQ(faults.size(), 3u) << lines(faults);
  EXPECT_EQ(faults[0].path, "/root/active");
  EXPECT_EQ(faults[1].path, "/root/scale");
  EXPECT_THAT(faults[2].file, HasSubstr("DE.json"));
}

}  // namespace
