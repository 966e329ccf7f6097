#include "app/I18nCoverage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/I18nManager.h"

namespace {

using Quorvex::I18nCoverage;
using Quorvex::Plumory::I18nManager;

// Three tables and one menu, with one fault of each kind: a key the code reads missing from a
// table, a key the content shows missing from a table, a key only one table has, a key some
// tables lack, and an empty text.
TEST(I18nCoverageTest, NamesTheTableAndTheKeyOfEveryGap) {
  const std::filesystem::path root =
      std::filesystem::path(QUORVEX_SOURCE_DIR) / "tests/app/fixtures/I18nCoverage";
  I18nManager tables;
  ASSERT_TRUE(tables.Load(root / I18nManager::FOLDER, nullptr).empty());
  const std::string_view codeKeys[] = {"Thanks!"};

  std::vector<std::string> faults;
  for (engine::ContentError fault : I18nCoverage::Check(root, tables, codeKeys)) {
    fault.file = std::filesystem::path(fault.file).lexically_relative(root).string();
    faults.push_back(fault.toString());
  }
  EXPECT_THAT(faults,
              ::testing::UnorderedElementsAre(
                  "I18n/EN.json: /Solo: the key \"Solo\" is in no other language table",
                  "I18n/ES.json: no text for the key \"Close\" that Templates/Menu.json shows",
                  "I18n/ES.json: no text for the key \"Pair\" that EN, FR have",
                  "I18n/FR.json: no text for the key \"Thanks!\" that the game's code shows",
                  "I18n/FR.json: /Play: empty text for the key \"Play\" that Templates/Menu.json shows"));
}

}  // namespace
