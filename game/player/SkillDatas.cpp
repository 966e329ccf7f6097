/*
 * Answers per-level questions about one skill's tuning record. The numeric and name readers pass
 * through one bounds check, so a level outside an array yields an empty optional. The explosion
 * and upgrade queries add their own rule before they touch an array.
 */
#include "game/player/SkillDatas.h"

#include <cstddef>

#include "engine/core/FieldVisitor.h"

namespace Quorvex {

namespace {

// The pointer refers to the vector's own element, so it holds only until that vector is changed or
// destroyed.
template <class T>
const T* entryAt(const std::vector<T>& values, int level) {
  if (level < 0 || static_cast<std::size_t>(level) >= values.size()) return nullptr;
  return &values[static_cast<std::size_t>(level)];
}

template <class T>
std::optional<T> valueAt(const std::vector<T>& values, int level) {
  const T* entry = entryAt(values, level);
  if (entry == nullptr) return std::nullopt;
  return *entry;
}

// An empty name counts as missing, just like a level out of range. The view points into the stored
// string, so it must not outlive the record or an edit to it.
std::optional<std::string_view> nameAt(const std::vector<std::string>& names, int level) {
  const std::string* entry = entryAt(names, level);
  if (entry == nullptr || entry->empty()) return std::nullopt;
  return std::string_view(*entry);
}

}  // namespace

void SkillDatas::reflect(engine::FieldVisitor& visitor) {
  visitor.field("colliderSize", colliderSize);
  visitor.field("colliderHeight", colliderHeight);
  visitor.field("shootingSpeed", shootingSpeed);
  visitor.field("lifeDuration", lifeDuration);
  visitor.field("animationSpeed", animationSpeed);
  visitor.field("explodeInTheEndAtLevel", explodeInTheEndAtLevel);
  visitor.field("explosionPrefab", explosionPrefab);
  visitor.field("fxPrefab", fxPrefab);
  visitor.field("prices", prices);
  visitor.field("sprites", sprites);
}

std::optional<float> SkillDatas::colliderSizeAt(int level) const {
  return valueAt(colliderSize, level);
}

std::optional<float> SkillDatas::colliderHeightAt(int level) const {
  return valueAt(colliderHeight, level);
}

std::optional<float> SkillDatas::shootingSpeedAt(int level) const {
  return valueAt(shootingSpeed, level);
}

std::optional<float> SkillDatas::lifeAt(int level) const {
  return valueAt(lifeDuration, level);
}

std::optional<float> SkillDatas::animationSpeedAt(int level) const {
  return valueAt(animationSpeed, level);
}

bool SkillDatas::explodesAt(int level) const {
  return level >= explodeInTheEndAtLevel;
}

std::optional<std::string_view> SkillDatas::fxPrefabAt(int level) const {
  return nameAt(fxPrefab, level);
}

// The threshold is tested first, so a prefab listed for a level below it is ignored: with a
// threshold of 2, level 1 gives none even if entry 1 is filled.
std::optional<std::string_view> SkillDatas::explosionPrefabAt(int level) const {
  if (!explodesAt(level)) return std::nullopt;
  return nameAt(explosionPrefab, level);
}

std::optional<int> SkillDatas::priceOf(int level) const {
  return valueAt(prices, level);
}

std::optional<std::string_view> SkillDatas::spriteAt(int level) const {
  return nameAt(sprites, level);
}

// With three prices, level 1 has an upgrade (2 < 3) and level 2 has none (3 < 3 fails). The sign
// test matters: -1 converted to size_t plus 1 wraps to 0 and would pass.
bool SkillDatas::hasUpgradeAfter(int level) const {
  return level >= 0 && static_cast<std::size_t>(level) + 1 < prices.size();
}

// The upgrade test must stay on the left, because its short circuit keeps the index within prices.
bool SkillDatas::canAffordUpgradeAfter(int level, int coins) const {
  return hasUpgradeAfter(level) && coins >= prices[static_cast<std::size_t>(level) + 1];
}

}  // namespace Quorvex
