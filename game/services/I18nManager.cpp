/*
 * Loads a folder of per-language JSON tables into a map sorted by code and answers key lookups
 * from the table of one current language. Load comes first: it fills the tables and the code list,
 * then chooses the current language from the stored one. Until a table exists for that language,
 * lookups hand back the key itself, so a missing translation shows as readable text. Switching
 * goes through SetLanguage, which accepts just the codes that have a table, stores the choice and
 * then raises the change event.
 */
#include "game/services/I18nManager.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/assets/ContentJson.h"
#include "engine/core/Trace.h"
#include "game/services/QXDataManager.h"

namespace Quorvex::Plumory {

namespace {
// The code is the file name without ".json": letters only, so that it can name nothing but a table.
bool IsLanguageFile(const std::filesystem::path& file) {
  // The comparison is case-sensitive, and a file that fails either test is skipped without a
  // fault: "EN.JSON" and "pt-BR.json" are both ignored.
  if (file.extension() != ".json") return false;
  const std::string code = file.stem().string();
  return !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}
}  // namespace

std::vector<engine::ContentError> I18nManager::Load(const std::filesystem::path& folder,
                                                    QXDataManager* data) {
  std::vector<engine::ContentError> errors;
  _tables.clear();
  _codes.clear();
  _data = data;
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error_code overload, a folder that cannot be opened gives an empty loop and one fault
  // below instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && IsLanguageFile(entry.path())) files.push_back(entry.path());
  }
  if (error)
    errors.push_back(engine::ContentError{folder.string(), "", "cannot list the language tables", 0, 0});
  // Directory order is unspecified; sorting keeps the order of the reported faults the same from
  // run to run.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    Table table;
    if (ReadTable(file, table, errors)) _tables.emplace(file.stem().string(), std::move(table));
  }
  for (const auto& [code, table] : _tables) _codes.push_back(code);

  const std::string stored = data != nullptr ? data->GetLanguage() : std::string(DEFAULT_LANGUAGE);
  // With tables EN and FR, a stored "DE" gives "EN"; the stored value itself is not rewritten
  // here.
  _language = HasLanguage(stored) ? stored : std::string(DEFAULT_LANGUAGE);
  engine::Trace::event("language")
      .str("code", _language)
      .integer("tables", static_cast<std::int64_t>(_codes.size()));
  return errors;
}

bool I18nManager::ReadTable(const std::filesystem::path& file, Table& table,
                            std::vector<engine::ContentError>& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(engine::ContentError{file.string(), "", "cannot read the language table", 0, 0});
    return false;
  }
  const std::optional<nlohmann::json> parsed =
      engine::ContentJson::parse(engine::ContentJson::read(in), file.string(), errors);
  if (!parsed) return false;
  const nlohmann::json& json = *parsed;
  if (!json.is_object()) {
    errors.push_back(
        engine::ContentError{file.string(), "", "expected a JSON object from key to text", 0, 0});
    return false;
  }
  // The list may already hold faults of earlier tables, so success means that this table added
  // none, not that the list is empty.
  const std::size_t before = errors.size();
  for (const auto& [key, text] : json.items()) {
    if (!text.is_string()) {
      // The JSON pointer escapes special characters in the key: "a/b" becomes "/a~1b".
      const std::string path = (nlohmann::json::json_pointer() / key).to_string();
      errors.push_back(engine::ContentError{file.string(), path, "expected a string", 0, 0});
      continue;
    }
    table.emplace(key, text.get<std::string>());
  }
  return errors.size() == before;
}

bool I18nManager::HasLanguage(std::string_view code) const {
  return _tables.find(code) != _tables.end();
}

const I18nManager::Table* I18nManager::FindTable(std::string_view code) const {
  const auto table = _tables.find(code);
  // The pointer leads into the map and stays valid until the next Load clears it.
  return table != _tables.end() ? &table->second : nullptr;
}

std::string I18nManager::GetString(std::string_view key) const {
  const auto table = _tables.find(_language);
  if (table == _tables.end()) return std::string(key);
  const auto text = table->second.find(key);
  if (text == table->second.end() || text->second.empty()) return std::string(key);
  return text->second;
}

bool I18nManager::SetLanguage(std::string_view code) {
  if (!HasLanguage(code)) return false;
  // The new code is set before the event is raised, so that listeners calling GetString already
  // get the new texts. Choosing the current language again still stores it and raises the event.
  _language = std::string(code);
  if (QXDataManager* data = _data.get()) data->SetLanguage(_language);
  engine::Trace::event("language").str("code", _language);
  onLanguageChanged.invoke();
  return true;
}

void I18nManager::NextLanguage() {
  if (_codes.empty()) return;
  const auto current = std::find(_codes.begin(), _codes.end(), _language);
  // Wraps around: with EN and FR, FR leads back to EN. A current language without a table leads to
  // the first code.
  const auto next = current == _codes.end() || current + 1 == _codes.end() ? _codes.begin() : current + 1;
  SetLanguage(*next);
}

}  // namespace Quorvex::Plumory
