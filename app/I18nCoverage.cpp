/*
 * Compares the language tables with the keys the game shows and with one another. Check first
 * gathers the shown keys, from the code and then from the content files, and builds an index from
 * key to the tables that hold it. It then goes through the tables one by one, reporting shown keys
 * without text and, for keys nobody shows, differences between tables. A shown key is left out of
 * the second comparison, so it is not reported twice.
 */
#include "app/I18nCoverage.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/ContentJson.h"
#include "game/services/I18nManager.h"

namespace Quorvex {

namespace {

namespace fs = std::filesystem;

using Errors = std::vector<engine::ContentError>;
// Each key shown, with the first place that shows it.
using Users = std::map<std::string, std::string, std::less<>>;

// Walks the document depth first, passing `where` down unchanged. A node such as {"type":
// "I18nText", "fields": {"key": "menu.play"}} adds "menu.play"; a missing, non-string or empty key
// adds nothing. Since emplace does not overwrite, a key met again keeps its first place.
void collectTextKeys(const nlohmann::json& node, const std::string& where, Users& users) {
  if (node.is_object()) {
    const auto type = node.find("type");
    const auto fields = node.find("fields");
    if (type != node.end() && *type == "I18nText" && fields != node.end() && fields->is_object()) {
      const auto key = fields->find("key");
      if (key != fields->end() && key->is_string() && !key->get<std::string>().empty())
        users.emplace(key->get<std::string>(), where);
    }
  }
  // Children are visited whether or not the node itself matched, so components nested at any depth
  // are found. Plain values end the recursion.
  if (node.is_structured()) {
    for (const nlohmann::json& child : node) collectTextKeys(child, where, users);
  }
}

// The keys of the I18nText components of every JSON file of the content, the language tables aside.
void collectContentKeys(const fs::path& contentRoot, Users& users) {
  const fs::path tables = contentRoot / Plumory::I18nManager::FOLDER;
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(contentRoot, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path() == tables) {
      // Keeps the next increment from entering the tables' folder; the `continue` still runs that
      // increment.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(error) && it->path().extension() == ".json") files.push_back(it->path());
  }
  // The order decides which file is named for a key used in several, so it must not depend on the
  // directory walk.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (const std::optional<nlohmann::json> document = engine::ContentJson::load(file))
      collectTextKeys(*document, file.lexically_relative(contentRoot).string(), users);
  }
}

std::string inQuotes(std::string_view key) {
  return "\"" + std::string(key) + "\"";
}

std::string joined(const std::vector<std::string>& codes) {
  std::string out;
  // The separator goes before each code but the first: {"en", "de"} gives "en, de".
  for (const std::string& code : codes) out += (out.empty() ? "" : ", ") + code;
  return out;
}

}  // namespace

std::vector<engine::ContentError> I18nCoverage::Check(const fs::path& contentRoot,
                                                      const Plumory::I18nManager& tables,
                                                      std::span<const std::string_view> codeKeys) {
  Users users;
  // Entered before the content's keys, so a key used by both is attributed to the code.
  for (std::string_view key : codeKeys) users.emplace(key, "the game's code");
  collectContentKeys(contentRoot, users);

  const std::vector<std::string>& codes = tables.Languages();
  const auto fileOf = [&](const std::string& code) {
    return (contentRoot / Plumory::I18nManager::FOLDER / (code + ".json")).string();
  };
  // Every key of any table, with the tables that hold it.
  std::map<std::string, std::vector<std::string>, std::less<>> holders;
  // The table pointer is dereferenced unchecked, here and below, which relies on Languages()
  // listing only codes that FindTable can find.
  for (const std::string& code : codes) {
    for (const auto& [key, text] : *tables.FindTable(code)) holders[key].push_back(code);
  }

  Errors errors;
  for (const std::string& code : codes) {
    const Plumory::I18nManager::Table& table = *tables.FindTable(code);
    for (const auto& [key, where] : users) {
      const auto text = table.find(key);
      if (text == table.end())
        errors.push_back(
            {fileOf(code), "", "no text for the key " + inQuotes(key) + " that " + where + " shows", 0, 0});
      else if (text->second.empty())
        errors.push_back({fileOf(code), engine::ContentError::member("", key),
                          "empty text for the key " + inQuotes(key) + " that " + where + " shows", 0, 0});
    }
    // With tables en, de and fr, a key held only by en gives one fault, against en, as a likely
    // leftover. A key held by en and de gives one against fr, "that en, de have". With a single
    // table the sizes are equal and nothing is reported.
    for (const auto& [key, holding] : holders) {
      if (users.contains(key) || holding.size() == codes.size()) continue;
      if (holding.size() == 1 && holding.front() == code)
        errors.push_back({fileOf(code), engine::ContentError::member("", key),
                          "the key " + inQuotes(key) + " is in no other language table", 0, 0});
      else if (holding.size() > 1 && std::find(holding.begin(), holding.end(), code) == holding.end())
        errors.push_back({fileOf(code), "",
                          "no text for the key " + inQuotes(key) + " that " + joined(holding) + " have", 0,
                          0});
    }
  }
  return errors;
}

}  // namespace Quorvex
