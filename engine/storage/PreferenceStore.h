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
  // Copies the string under `key` into `into`, reusing its storage, so that a caller who keeps
  // the buffer reads without allocating once it is large enough; false (`into` unchanged) when
  // there is no string under `key`.
  virtual bool readString(std::string_view key, std::string& into) const;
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

  // Whether what is written here outlives the run. A store learns that it does not, and then says
  // so for the rest of its life with the first reason given (one short line): the durable stores
  // when a write fails (the desktop's file refuses it, the browser fails or does not finish a
  // transaction), the opener of a durable store that had to give one in memory instead (a browser
  // that refuses its storage). A store made in memory on purpose (tests, tools) keeps what it was
  // asked to keep. The game reads it from the current store and tells the player once.
  bool keepsProgress() const { return notKept_.empty(); }
  const std::string& notKeptReason() const { return notKept_; }
  void markNotKept(std::string_view reason);

  // The store the game reads and writes, set by the application (or a test) before the scene
  // runs; null until then and after setCurrent(nullptr). The caller keeps the store alive.
  static PreferenceStore* current();
  static void setCurrent(PreferenceStore* store);

 private:
  std::string notKept_;  // empty while what is written is kept
};

}  // namespace engine
