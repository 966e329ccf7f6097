/*
 * Routes typed reads and writes to the current preference store, building the stored key with
 * GetKey on the way. Bools pass through the int methods, and the header's JSON templates rest on
 * the string methods plus the parse and dump helpers here. DeleteAll and ForceSave take no key and
 * act on the whole store.
 */
#include "game/core/ADataManager.h"

#include <stdexcept>

#include "engine/core/Trace.h"
#include "engine/storage/PreferenceStore.h"

namespace Quorvex {

ADataManager::ADataManager(std::string p, int v) : _prefix(std::move(p)), _version(v) {}

// Looks the store up on each call instead of caching it, so one must be set before the first read
// or write; otherwise this throws.
engine::PreferenceStore& ADataManager::Store() {
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  if (store == nullptr)
    throw std::logic_error("no preference store is set (engine::PreferenceStore::setCurrent)");
  return *store;
}

// No separator is added, so key "A1" at version 2 and key "A" at version 12 both end in "A12".
// Keys ending in digits need care.
std::string ADataManager::GetKey(std::string_view key) const {
  std::string stored = _prefix;
  stored += key;
  stored += std::to_string(_version);
  return stored;
}

bool ADataManager::HasKey(std::string_view key) const {
  return Store().hasKey(GetKey(key));
}

void ADataManager::DeleteKey(std::string_view key) {
  Store().deleteKey(GetKey(key));
}

void ADataManager::DeleteAll(bool forceDeletion) {
  if (!forceDeletion) return;
  engine::Trace::event("prefs_delete_all");
  Store().deleteAll();
}

void ADataManager::ForceSave() {
  Store().save();
}

int ADataManager::GetInt(std::string_view key, int defaultValue) const {
  return Store().getInt(GetKey(key), defaultValue);
}

void ADataManager::SetInt(std::string_view key, int value) {
  Store().setInt(GetKey(key), value);
}

bool ADataManager::GetBool(std::string_view key, bool defaultValue) const {
  return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void ADataManager::SetBool(std::string_view key, bool value) {
  SetInt(key, value ? 1 : 0);
}

float ADataManager::GetFloat(std::string_view key, float defaultValue) const {
  return Store().getFloat(GetKey(key), defaultValue);
}

void ADataManager::SetFloat(std::string_view key, float value) {
  Store().setFloat(GetKey(key), value);
}

std::string ADataManager::GetString(std::string_view key, std::string_view defaultValue) const {
  return Store().getString(GetKey(key), defaultValue);
}

void ADataManager::SetString(std::string_view key, std::string_view value) {
  Store().setString(GetKey(key), value);
}

// Unlike GetString, this tells an absent key from a stored empty string.
std::optional<std::string> ADataManager::FindStoredString(std::string_view key) const {
  return Store().findString(GetKey(key));
}

void ADataManager::TraceBadJson(std::string_view key) const {
  engine::Trace::event("prefs_bad_json").str("key", GetKey(key));
}

std::optional<nlohmann::json> ADataManager::ParseJson(std::string_view text) {
  // The false turns parse exceptions off; bad text comes back as a discarded value instead.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

std::string ADataManager::ToJsonText(const nlohmann::json& json) {
  // An indent of -1 writes compact text on one line, and the false leaves non-ASCII characters
  // unescaped.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Quorvex
