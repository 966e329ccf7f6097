#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/QXBehaviour.h"

namespace engine {
class PreferenceStore;
}

namespace Quorvex {

// A typed view of the preference store (engine::PreferenceStore::current()) in which every key
// is stored as prefix + key + the decimal version, so a new version starts a fresh record
// without deleting the old one. Bools are stored as the int 1 or 0 and read true only when the
// stored int is exactly 1; objects and arrays are stored as JSON text.
class ADataManager : public QXBehaviour {
 public:
  ADataManager(std::string p, int v);

  std::string GetKey(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  // With true, clears the whole store (every prefix and the services' values); with false,
  // does nothing.
  void DeleteAll(bool forceDeletion);
  // Every write is already durable when it returns; this also folds the store's journal in.
  void ForceSave();

  int GetInt(std::string_view key, int defaultValue) const;
  void SetInt(std::string_view key, int value);
  bool GetBool(std::string_view key, bool defaultValue) const;
  void SetBool(std::string_view key, bool value);
  float GetFloat(std::string_view key, float defaultValue) const;
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  void SetString(std::string_view key, std::string_view value);

  // Reads the JSON text stored under `key` as a T (through nlohmann's from_json). An absent key
  // reads `defaultValue`; stored text that is not valid JSON or does not fit T reads as the
  // default too (traced as "prefs_bad_json"), and a default that does not fit T reads as T{}.
  template <class T>
  T GetObject(std::string_view key, std::string_view defaultValue = "{}") const {
    if (std::optional<std::string> stored = FindStoredString(key)) {
      if (std::optional<T> value = FromJson<T>(*stored)) return std::move(*value);
      TraceBadJson(key);
    }
    return FromJson<T>(defaultValue).value_or(T{});
  }
  // Stores `value` as JSON text (through nlohmann's to_json).
  template <class T>
  void SetObject(std::string_view key, const T& value) {
    SetString(key, ToJsonText(nlohmann::json(value)));
  }

  template <class T>
  std::vector<T> GetArray(std::string_view key, std::string_view defaultValue = "[]") const {
    return GetObject<std::vector<T>>(key, defaultValue);
  }
  template <class T>
  void SetArray(std::string_view key, const std::vector<T>& value) {
    SetObject(key, value);
  }

 protected:
  std::string _prefix;
  int _version = 1;

 private:
  static engine::PreferenceStore& Store();
  std::optional<std::string> FindStoredString(std::string_view key) const;
  void TraceBadJson(std::string_view key) const;
  // Invalid UTF-8 in strings is replaced rather than thrown.
  static std::string ToJsonText(const nlohmann::json& json);

  // Null when `text` is not valid JSON.
  static std::optional<nlohmann::json> ParseJson(std::string_view text);

  template <class T>
  static std::optional<T> FromJson(std::string_view text) {
    const std::optional<nlohmann::json> json = ParseJson(text);
    if (!json) return std::nullopt;
    try {
      return json->get<T>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }
};

}  // namespace Quorvex
