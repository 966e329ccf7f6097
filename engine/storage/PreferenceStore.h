#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The key/value preference store: 32-bit ints, 32-bit floats and strings under string keys.
// A value has one type; reading it as another type reads as absent. Every write is durable
// when the call returns; a write that could not be made durable returns false (and is traced
// as "prefs_write_failed").
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual bool hasKey(std::string_view key) const = 0;
  virtual std::optional<std::int32_t> findInt(std::string_view key) const = 0;
  virtual std::optional<float> findFloat(std::string_view key) const = 0;
  virtual std::optional<std::string> findString(std::string_view key) const = 0;
  virtual bool setInt(std::string_view key, std::int32_t value) = 0;
  virtual bool setFloat(std::string_view key, float value) = 0;
  virtual bool setString(std::string_view key, std::string_view value) = 0;
  virtual bool deleteKey(std::string_view key) = 0;
  virtual bool deleteAll() = 0;
  // Flushes to durable storage at once.
  virtual bool save() = 0;

  std::int32_t getInt(std::string_view key, std::int32_t fallback) const {
    return findInt(key).value_or(fallback);
  }
  float getFloat(std::string_view key, float fallback) const { return findFloat(key).value_or(fallback); }
  std::string getString(std::string_view key, std::string_view fallback) const {
    return findString(key).value_or(std::string(fallback));
  }

  // The store the game reads and writes, set by the application (or a test) before the scene
  // runs; null until then and after setCurrent(nullptr). The caller keeps the store alive.
  static PreferenceStore* current();
  static void setCurrent(PreferenceStore* store);
};

}  // namespace engine
