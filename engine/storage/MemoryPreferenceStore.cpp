/*
 * Keeps preferences in one ordered map from key to a variant of int, float or string. The typed
 * finders share a template that answers only when the variant holds the type asked for, and the
 * typed setters share a helper that replaces the whole variant. So after setInt("a", 1) and
 * setFloat("a", 2), findInt("a") is empty and findFloat("a") gives 2.
 */
#include "engine/storage/MemoryPreferenceStore.h"

namespace engine {

template <class T>
std::optional<T> MemoryPreferenceStore::find(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return std::nullopt;
}

// Finds by view first, so overwriting an entry builds no key string; only a new entry needs one.
void MemoryPreferenceStore::set(std::string_view key, Value value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

bool MemoryPreferenceStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::optional<std::int32_t> MemoryPreferenceStore::findInt(std::string_view key) const {
  return find<std::int32_t>(key);
}

std::optional<float> MemoryPreferenceStore::findFloat(std::string_view key) const {
  return find<float>(key);
}

std::optional<std::string> MemoryPreferenceStore::findString(std::string_view key) const {
  return find<std::string>(key);
}

bool MemoryPreferenceStore::readString(std::string_view key, std::string& into) const {
  const auto it = values_.find(key);
  // Points at the stored string instead of calling find, which would return a copy.
  const std::string* value = it != values_.end() ? std::get_if<std::string>(&it->second) : nullptr;
  if (value != nullptr) into.assign(*value);
  return value != nullptr;
}

bool MemoryPreferenceStore::setInt(std::string_view key, std::int32_t value) {
  set(key, value);
  return true;
}

bool MemoryPreferenceStore::setFloat(std::string_view key, float value) {
  set(key, value);
  return true;
}

bool MemoryPreferenceStore::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
  return true;
}

bool MemoryPreferenceStore::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  // Erased by iterator, since std::map::erase takes a string_view only from C++23; an absent key
  // still counts as success.
  if (it != values_.end()) values_.erase(it);
  return true;
}

bool MemoryPreferenceStore::deleteAll() {
  values_.clear();
  return true;
}

}  // namespace engine
