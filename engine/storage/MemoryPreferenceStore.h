/*
 * Holds typed preferences in a map for as long as the object lives, behind the PreferenceStore
 * interface. Each key has one variant, so its value and type change together.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/storage/PreferenceStore.h"

namespace engine {

// A preference store that lives in memory only, for tests and tools.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  bool hasKey(std::string_view key) const override;
  std::optional<std::int32_t> findInt(std::string_view key) const override;
  std::optional<float> findFloat(std::string_view key) const override;
  std::optional<std::string> findString(std::string_view key) const override;
  bool readString(std::string_view key, std::string& into) const override;
  bool setInt(std::string_view key, std::int32_t value) override;
  bool setFloat(std::string_view key, float value) override;
  bool setString(std::string_view key, std::string_view value) override;
  bool deleteKey(std::string_view key) override;
  bool deleteAll() override;
  // Nothing waits to be flushed, so there is no work to do.
  bool save() override { return true; }

  std::size_t size() const { return values_.size(); }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;

  // Defined in the .cpp, so only code there can instantiate it.
  template <class T>
  std::optional<T> find(std::string_view key) const;
  void set(std::string_view key, Value value);

  // The transparent std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
