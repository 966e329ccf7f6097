/*
 * Turns JSON text into a list of named references, gathering faults rather than stopping at the
 * first bad entry. Parse checks the root and its array, then ReadEntry checks each entry and Text
 * its two members, all adding to one error list. The references are handed over only if that list
 * stays empty.
 */
#include "game/world/AssetDictionnary.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ContentJson.h"

namespace Quorvex {

namespace {

using Json = nlohmann::json;

// The non-empty string member `key` of `entry`, or empty with a fault.
std::string Text(const Json& entry, const std::string& at, const char* key, const std::string& file,
                 std::vector<engine::ContentError>& errors) {
  // ReadEntry has already made sure entry is an object; a fault path reads like
  // /references/2/name.
  const auto found = entry.find(key);
  if (found == entry.end() || !found->is_string() || found->get<std::string>().empty()) {
    errors.push_back({file, at + "/" + key, "expected a non-empty string", 0, 0});
    return {};
  }
  return found->get<std::string>();
}

void ReadEntry(const Json& entry, const std::string& at, const std::string& file, AssetDictionnary& out,
               std::vector<engine::ContentError>& errors) {
  if (!entry.is_object()) {
    errors.push_back({file, at, "expected an object with \"name\" and \"reference\"", 0, 0});
    return;
  }
  for (const auto& [key, value] : entry.items()) {
    if (key != "name" && key != "reference") errors.push_back({file, at + "/" + key, "unknown field", 0, 0});
  }
  // Braces fix the order of evaluation, so a name fault is listed before a reference fault of the
  // same entry.
  QXReference reference{Text(entry, at, "name", file, errors), {Text(entry, at, "reference", file, errors)}};
  for (std::size_t i = 0; i < out.references.size(); ++i) {
    // An empty name already has its fault from Text, so two nameless entries are not called
    // duplicates too.
    if (!reference.name.empty() && out.references[i].name == reference.name) {
      errors.push_back(
          {file, at + "/name",
           "duplicate name \"" + reference.name + "\" (first at /references/" + std::to_string(i) + ")", 0,
           0});
    }
  }
  out.references.push_back(std::move(reference));
}

}  // namespace

std::map<std::string, engine::AssetReference> AssetDictionnary::get() const {
  std::map<std::string, engine::AssetReference> dictionary;
  // emplace keeps the first entry of a repeated name, which can occur only when references was not
  // filled by Parse.
  for (const QXReference& r : references) dictionary.emplace(r.name, r.reference);
  return dictionary;
}

AssetDictionnary::Result AssetDictionnary::Parse(std::string_view text, const std::string& file) {
  Result result;
  std::optional<Json> parsed = engine::ContentJson::parse(text, file, result.errors);
  if (!parsed) return result;
  const Json root = std::move(*parsed);
  const auto list = root.is_object() ? root.find("references") : root.end();
  // A root that is not an object gave end() above; testing for that first keeps list from being
  // dereferenced.
  if (list == root.end() || !list->is_array()) {
    result.errors.push_back({file, "/references", "expected an array of references", 0, 0});
    return result;
  }
  for (const auto& [key, value] : root.items()) {
    if (key != "references") result.errors.push_back({file, "/" + key, "unknown field", 0, 0});
  }
  AssetDictionnary read;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ReadEntry((*list)[i], "/references/" + std::to_string(i), file, read, result.errors);
  }
  if (result.ok()) result.value = std::move(read);
  return result;
}

}  // namespace Quorvex
