/*
 * Tests how language tables are found, chosen and read, using both the game's own tables and small
 * folders written by the tests. Booting picks the language stored under LANGUAGE1 if a table
 * carries that name and falls back to EN otherwise. Tests with their own folder boot first and
 * then call Load again, which replaces the tables loaded at boot.
 */
#include "game/services/I18nManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "ServicesFixture.h"

namespace services_test {
namespace {

using Quorvex::Plumory::I18nManager;

class I18nManagerTest : public ServicesFixture {
 protected:
  I18nManager& i18n() { return *QXManager::instance->i18nManager(); }
  // A language folder of its own, holding `tables` (code, JSON text).
  std::filesystem::path folderWith(std::initializer_list<std::pair<const char*, const char*>> tables) {
    const std::filesystem::path folder = dataFolder_ / "I18n";
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before Load reads them.
    for (const auto& [code, text] : tables) std::ofstream(folder / (std::string(code) + ".json")) << text;
    return folder;
  }
};

TEST_F(I18nManagerTest, GameTablesTranslateTheKnownKeys) {
  boot();
  // The codes come from the file names and are listed in alphabetical order.
  EXPECT_EQ(i18n().Languages(), (std::vector<std::string>{"DE", "EN", "ES", "FR"}));
  EXPECT_EQ(i18n().CurrentLanguage(), "EN");
  EXPECT_EQ(i18n().GetString("Thanks!"), "Thanks!");
  ASSERT_TRUE(i18n().SetLanguage("FR"));
  EXPECT_EQ(i18n().GetString("Thanks!"), "Merci !");
  EXPECT_EQ(i18n().GetString("Upgrade"), "Améliorer");
  EXPECT_EQ(i18n().GetString("Combos"), "Combos");
}

TEST_F(I18nManagerTest, StoredLanguageIsUsedOnlyWhenItNamesATable) {
  struct Case {
    const char* stored;
    const char* current;
  };
  // The stored text must equal a table's code exactly. Lower case, an added extension and text
  // shaped like a path are no codes, so they fall back to EN.
  const Case cases[] = {
      {"FR", "FR"},       {"ES", "ES"},      {"XX", "EN"},
      {"fr", "EN"},       {"", "EN"},        {"../../etc/passwd", "EN"},
      {"FR/../EN", "EN"}, {"FR.json", "EN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The value has to be stored before boot, since the language is chosen there.
    store_.setString("LANGUAGE1", c.stored);
    QXManager& services = boot();
    EXPECT_EQ(i18n().CurrentLanguage(), c.current);
    world_.destroy(services.gameObject());
    seconds(kFrame);
  }
}

TEST_F(I18nManagerTest, MissingOrEmptyTextReadsAsTheKey) {
  boot();
  const std::filesystem::path folder = folderWith({{"EN", R"({ "Play": "Play!", "Empty": "" })"}});
  store_.setString("LANGUAGE1", "EN");
  // An empty text is not an error in the table; it only makes GetString return the key.
  EXPECT_TRUE(i18n().Load(folder, QXManager::instance->dataManager()).empty());
  EXPECT_EQ(i18n().GetString("Play"), "Play!");
  EXPECT_EQ(i18n().GetString("Empty"), "Empty");
  EXPECT_EQ(i18n().GetString("Thanks!"), "Thanks!");

  EXPECT_EQ(i18n().Load(dataFolder_ / "nothing-here", nullptr).size(), 1u);
  EXPECT_EQ(i18n().CurrentLanguage(), "EN");
  // Before this load the answer was "Play!". Getting the bare key shows that a failed load also
  // drops the earlier tables.
  EXPECT_EQ(i18n().GetString("Play"), "Play") << "no table at all";
}

TEST_F(I18nManagerTest, FaultyTableIsLeftOutAndNamed) {
  boot();
  const std::filesystem::path folder = folderWith({
      {"EN", R"({ "Play": "Play" })"},
      {"DE", R"({ "Play": 3 })"},
      {"IT", R"([ "Gioca" ])"},
  });
  const std::vector<engine::ContentError> errors = i18n().Load(folder, nullptr);
  // One bad table does not stop the others: DE has a number where text belongs, IT is an array
  // instead of an object, and EN still loads.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].file, (folder / "DE.json").string());
  EXPECT_EQ(errors[0].path, "/Play");
  EXPECT_EQ(errors[1].file, (folder / "IT.json").string());
  EXPECT_EQ(i18n().Languages(), (std::vector<std::string>{"EN"}));
  EXPECT_FALSE(i18n().SetLanguage("DE"));
}

TEST_F(I18nManagerTest, NextLanguageCyclesAndIsStored) {
  boot();
  // Starting from EN, the steps follow the sorted list and wrap from FR to DE. The fifth step
  // repeats the first, which proves the full circle.
  const char* expected[] = {"ES", "FR", "DE", "EN", "ES"};
  for (const char* code : expected) {
    i18n().NextLanguage();
    EXPECT_EQ(i18n().CurrentLanguage(), code);
    // The choice is written to the store at every step, so a later boot would find it.
    EXPECT_EQ(store_.getString("LANGUAGE1", ""), code);
  }
}

}  // namespace
}  // namespace services_test
