/*
 * Keeps the player's progress in the key-value store inherited from ADataManager. Numeric reads
 * are clamped for coins, level and skills, so a damaged or out-of-range stored value still gives
 * callers a usable number. The label of the first character comes from a callback held at file
 * level and shared by every instance; it supplies the default selection and the character that is
 * unlocked without being earned. Several setters also leave a trace event.
 */
#include "game/core/DataManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Trace.h"

namespace Quorvex {

namespace {
DataManager::LabelSource firstCharacterLabelSource;
}  // namespace

void DataManager::SetFirstCharacterLabelSource(LabelSource source) {
  firstCharacterLabelSource = std::move(source);
}

std::string DataManager::FirstCharacterLabel() {
  return firstCharacterLabelSource ? firstCharacterLabelSource() : std::string();
}

DataManager::DataManager() : ADataManager("", 1) {}

void DataManager::awake() {
  ADataManager::awake();
  // Publishes this object for the dataManager() lookups used by Game, after the base class has
  // done its own wake-up.
  setDataManager(this);
}

int DataManager::GetCoins() const {
  // A stored -5 reads as 0, and anything above MAX_COINS reads as MAX_COINS.
  return std::clamp(GetInt(COINS, DEFAULT_VALUE), 0, MAX_COINS);
}

void DataManager::SetCoins(int value) {
  const int old = GetCoins();
  // Clamped before both the write and the trace, so the traced new value is the one stored.
  value = std::clamp(value, 0, MAX_COINS);
  SetInt(COINS, value);
  engine::Trace::event("coins").integer("old", old).integer("new", value);
}

int DataManager::GetLevel() const {
  return std::clamp(GetInt(LEVEL, DEFAULT_LEVEL), DEFAULT_LEVEL, MAX_LEVEL);
}

int DataManager::NextLevel() {
  const int level = GetLevel();
  const int next = std::min(level + 1, MAX_LEVEL);
  SetLevel(next);
  return next;
}

void DataManager::SetLevel(int value) {
  const int old = GetLevel();
  // Stored as given; the limits are applied on reading, so a stored 0 comes back from GetLevel as
  // 1.
  SetInt(LEVEL, value);
  engine::Trace::event("level").integer("old", old).integer("new", value);
}

int DataManager::PrevLevel() {
  const int level = GetLevel();
  // From level 4 this gives 3; from level 1 it stays at 1.
  const int previous = level > DEFAULT_LEVEL ? level - 1 : DEFAULT_LEVEL;
  SetLevel(previous);
  return previous;
}

int DataManager::GetSkillLevel(std::string_view skill) const {
  return std::clamp(GetInt(skill, DEFAULT_VALUE), 0, MAX_SKILL_LEVEL);
}

void DataManager::SetSkillLevel(std::string_view skill, int value) {
  SetInt(skill, value);
  engine::Trace::event("skill_level").str("skill", skill).integer("level", value);
}

std::string DataManager::GetCharacter() const {
  return GetString(CHARACTER, FirstCharacterLabel());
}

void DataManager::SetCharacter(std::string_view label) {
  SetString(CHARACTER, label);
  engine::Trace::event("character_selected").str("label", label);
}

std::string DataManager::CharacterFlag(std::string_view label) {
  // The label is appended with no separator: "Ninja" gives the key "CHARACTERNinja".
  std::string key(CHARACTER);
  key += label;
  return key;
}

void DataManager::UnlockCharacter(std::string_view label) {
  if (label.empty()) {
    engine::Trace::event("character_unlock_refused").str("reason", "empty label");
    return;
  }
  SetInt(CharacterFlag(label), 1);
  engine::Trace::event("character_unlocked").str("label", label);
}

bool DataManager::IsUnlockCharacter(std::string_view label) {
  const std::string first = FirstCharacterLabel();
  // Runs before the flag of `label` is read, so on a fresh store a question about the first
  // character itself already finds its flag set.
  if (!first.empty() && GetInt(CharacterFlag(first), DEFAULT_VALUE) != 1) UnlockCharacter(first);
  return GetInt(CharacterFlag(label), DEFAULT_VALUE) == 1;
}

float DataManager::GetCharacterUnlock() const {
  return GetFloat(CHARACTERUNLOCK, 0.0f);
}

void DataManager::AddCharacterUnlock(float delta) {
  SetFloat(CHARACTERUNLOCK, GetCharacterUnlock() + delta);
}

void DataManager::ResetCharacterUnlock() {
  SetFloat(CHARACTERUNLOCK, 0.0f);
}

std::string DataManager::GetPseudo() const {
  return GetString(PSEUDO, DEFAULT_PSEUDO);
}

void DataManager::SetPseudo(std::string_view pseudo) {
  SetString(PSEUDO, pseudo);
}

void DataManager::SetCoinsGived() {
  SetBool(GIVE_COIN, true);
}

bool DataManager::HaveGivedCoins() const {
  return GetBool(GIVE_COIN, false);
}

}  // namespace Quorvex
