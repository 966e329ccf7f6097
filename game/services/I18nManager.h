#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

class QXDataManager;

// Localised strings: one JSON table per language code in the content folder "I18n" ("EN.json",
// "FR.json", ...), each an object from key to text. The current language is the stored
// "LANGUAGE" when it names one of the tables, else "EN".
class I18nManager : public QXBehaviour {
  ENGINE_COMPONENT(I18nManager)

 public:
  static constexpr const char* FOLDER = "I18n";
  static constexpr std::string_view DEFAULT_LANGUAGE = "EN";

  // One language: key to text.
  using Table = std::map<std::string, std::string, std::less<>>;

  // Reads every table of `folder` and picks the stored language. A table with faults is left out;
  // its faults are returned.
  std::vector<engine::ContentError> Load(const std::filesystem::path& folder, QXDataManager* data);

  // The text of `key` in the current language; `key` itself when the table has no text or an
  // empty one.
  std::string GetString(std::string_view key) const;
  const std::string& CurrentLanguage() const { return _language; }
  // The language codes that have a table, in alphabetical order.
  const std::vector<std::string>& Languages() const { return _codes; }
  // The table of `code` as read, or null when there is none.
  const Table* FindTable(std::string_view code) const;
  // Switches to `code` and stores it; false (nothing changes) when there is no such table.
  bool SetLanguage(std::string_view code);
  // Switches to the language after the current one, in the order of Languages().
  void NextLanguage();

  // Raised after the current language changed, so that visible texts read their keys again.
  engine::Event<> onLanguageChanged;

 private:
  static bool ReadTable(const std::filesystem::path& file, Table& table,
                        std::vector<engine::ContentError>& errors);
  bool HasLanguage(std::string_view code) const;

  std::map<std::string, Table, std::less<>> _tables;
  std::vector<std::string> _codes;
  std::string _language{DEFAULT_LANGUAGE};
  engine::Ref<QXDataManager> _data;
};

}  // namespace Quorvex::Plumory
