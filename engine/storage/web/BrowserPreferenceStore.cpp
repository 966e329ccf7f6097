#include "engine/storage/web/BrowserPreferenceStore.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/WritesInFlight.h"

// The JavaScript half is BrowserPreferenceStore.js, run before the program (a --pre-js).
// Strings come back in memory from malloc, for the caller to free.
EM_JS(char*, quorvex_prefs_refusal, (), {
  const reason = QuorvexPreferences.refused;
  return reason ? QuorvexPreferences.newString(reason) : 0;
});
EM_JS(char*, quorvex_prefs_records, (const char* folder), {
  return QuorvexPreferences.newString(JSON.stringify(QuorvexPreferences.recordsOf(UTF8ToString(folder))));
});
// The writes answer 1 when a transaction started; it calls quorvex_prefs_landed() when it lands.
EM_JS(int, quorvex_prefs_put_number, (const char* folder, const char* key, const char* type, double value), {
  return QuorvexPreferences.put(UTF8ToString(folder), UTF8ToString(key), UTF8ToString(type), value) ? 1 : 0;
});
EM_JS(int, quorvex_prefs_put_string, (const char* folder, const char* key, const char* value), {
  return QuorvexPreferences.put(UTF8ToString(folder), UTF8ToString(key), "string", UTF8ToString(value)) ? 1
                                                                                                        : 0;
});
EM_JS(int, quorvex_prefs_delete, (const char* folder, const char* key),
      { return QuorvexPreferences.remove(UTF8ToString(folder), UTF8ToString(key)) ? 1 : 0; });
EM_JS(int, quorvex_prefs_clear, (const char* folder),
      { return QuorvexPreferences.clear(UTF8ToString(folder)) ? 1 : 0; });
EM_JS(char*, quorvex_prefs_failure, (), {
  const reason = QuorvexPreferences.failed;
  return reason ? QuorvexPreferences.newString(reason) : 0;
});

// A transaction of a write has landed: it is durable, or failed for good.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvex_prefs_landed() {
  engine::WritesInFlight::landed();
  engine::BrowserPreferenceStore::landed();
}

namespace engine {

namespace {

// A string the JavaScript half made, or empty for none.
std::string taken(char* text) {
  const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return text != nullptr ? std::string(text) : std::string();
}

// The stores of the page: the browser's failures are the page's, not one folder's.
std::vector<BrowserPreferenceStore*>& liveStores() {
  static std::vector<BrowserPreferenceStore*> stores;
  return stores;
}

}  // namespace

BrowserPreferenceStore::BrowserPreferenceStore(std::string folder) : folder_(std::move(folder)) {
  liveStores().push_back(this);
  Trace::event("prefs_open").str("path", folder_).str("journal", "indexeddb");
  const nlohmann::json records =
      nlohmann::json::parse(taken(quorvex_prefs_records(folder_.c_str())), nullptr, false);
  if (!records.is_array()) return;
  for (const nlohmann::json& record : records) {
    if (!record.is_array() || record.size() != 3 || !record[0].is_string() || !record[1].is_string())
      continue;
    const std::string key = record[0].get<std::string>();
    const std::string type = record[1].get<std::string>();
    const nlohmann::json& value = record[2];
    if (type == "int" && value.is_number_integer()) {
      memory_.setInt(key, value.get<std::int32_t>());
    } else if (type == "float" && value.is_number()) {
      memory_.setFloat(key, value.get<float>());
    } else if (type == "string" && value.is_string()) {
      memory_.setString(key, value.get<std::string>());
    }
  }
}

BrowserPreferenceStore::~BrowserPreferenceStore() {
  std::vector<BrowserPreferenceStore*>& stores = liveStores();
  stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
}

void BrowserPreferenceStore::landed() {
  for (BrowserPreferenceStore* store : liveStores()) store->takeUpFailure();
}

std::string BrowserPreferenceStore::refusal() {
  return taken(quorvex_prefs_refusal());
}

bool BrowserPreferenceStore::hasKey(std::string_view key) const {
  return memory_.hasKey(key);
}

std::optional<std::int32_t> BrowserPreferenceStore::findInt(std::string_view key) const {
  return memory_.findInt(key);
}

std::optional<float> BrowserPreferenceStore::findFloat(std::string_view key) const {
  return memory_.findFloat(key);
}

std::optional<std::string> BrowserPreferenceStore::findString(std::string_view key) const {
  return memory_.findString(key);
}

bool BrowserPreferenceStore::setInt(std::string_view key, std::int32_t value) {
  memory_.setInt(key, value);
  return handedOver(key, quorvex_prefs_put_number(folder_.c_str(), std::string(key).c_str(), "int", value));
}

bool BrowserPreferenceStore::setFloat(std::string_view key, float value) {
  memory_.setFloat(key, value);
  return handedOver(key, quorvex_prefs_put_number(folder_.c_str(), std::string(key).c_str(), "float", value));
}

bool BrowserPreferenceStore::setString(std::string_view key, std::string_view value) {
  memory_.setString(key, value);
  return handedOver(
      key, quorvex_prefs_put_string(folder_.c_str(), std::string(key).c_str(), std::string(value).c_str()));
}

bool BrowserPreferenceStore::deleteKey(std::string_view key) {
  memory_.deleteKey(key);
  return handedOver(key, quorvex_prefs_delete(folder_.c_str(), std::string(key).c_str()));
}

bool BrowserPreferenceStore::deleteAll() {
  memory_.deleteAll();
  return handedOver("", quorvex_prefs_clear(folder_.c_str()));
}

bool BrowserPreferenceStore::save() {
  return handedOver("", 0);
}

bool BrowserPreferenceStore::handedOver(std::string_view key, int started) {
  if (started != 0) WritesInFlight::handed();
  const std::string failure = takeUpFailure();
  if (failure.empty()) return true;
  Trace::event("prefs_write_failed").str("key", key).str("error", failure);
  return false;
}

std::string BrowserPreferenceStore::takeUpFailure() {
  std::string failure = taken(quorvex_prefs_failure());
  if (failure.empty() || !keepsProgress()) return failure;
  Log::error("preferences: the browser stopped keeping the saved progress (" + failure +
             "); progress from here on lasts until the page is closed");
  markNotKept("the browser failed a write (" + failure + ")");
  return failure;
}

}  // namespace engine
