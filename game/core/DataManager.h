#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/core/ADataManager.h"

namespace Quorvex {

// The persisted progress of the player (level, coins, selected and unlocked characters,
// character-unlock progress, per-skill upgrade levels), with no cache: every getter reads the
// store and every setter writes it at once. Registered as DATAMANAGER when created.
class DataManager : public ADataManager {
  ENGINE_COMPONENT(DataManager)

 public:
  static constexpr std::string_view LEVEL = "LEVEL";
  static constexpr std::string_view COINS = "COINS";
  static constexpr std::string_view CHARACTER = "CHARACTER";
  static constexpr std::string_view CHARACTERUNLOCK = "CHARACTERUNLOCK";
  static constexpr std::string_view PSEUDO = "PSEUDO";
  static constexpr std::string_view GIVE_COIN = "GIVE_COIN";
  static constexpr int DEFAULT_VALUE = 0;
  static constexpr int DEFAULT_LEVEL = 1;
  // What a stored value can mean, whatever the store holds (the game never writes beyond these,
  // and sums of them stay far from an int's limits).
  static constexpr int MAX_COINS = 1'000'000'000;
  static constexpr int MAX_LEVEL = 1'000'000;
  static constexpr int MAX_SKILL_LEVEL = 1'000;
  static constexpr std::string_view DEFAULT_PSEUDO = "Player";

  // Gives the label of the first character of the catalogue; set by the catalogue's owner.
  using LabelSource = std::function<std::string()>;
  // Without a source (or with an empty catalogue) the first label is empty: no character is
  // selected by default and no unlock flag is written for it.
  static void SetFirstCharacterLabelSource(LabelSource source);
  static std::string FirstCharacterLabel();

  DataManager();

  void awake() override;

  int GetCoins() const;
  // No bounds are applied.
  void SetCoins(int value);

  int GetLevel() const;
  // Stores level + 1 and returns it.
  int NextLevel();
  void SetLevel(int value);
  // Stores and returns the larger of 1 and level - 1.
  int PrevLevel();

  int GetSkillLevel(std::string_view skill) const;
  void SetSkillLevel(std::string_view skill, int value);

  // The selected character; the first catalogue character when none was stored.
  std::string GetCharacter() const;
  void SetCharacter(std::string_view label);
  // Stores 1 under "CHARACTER" + label. An empty label is refused: its key would be the key of
  // the selected character.
  void UnlockCharacter(std::string_view label);
  // Unlocks the first catalogue character (writing its flag unless it is already 1), then tells
  // whether the flag of `label` is exactly 1.
  bool IsUnlockCharacter(std::string_view label);

  float GetCharacterUnlock() const;
  // Stores progress + delta, without an upper bound.
  void AddCharacterUnlock(float delta);
  void ResetCharacterUnlock();

  std::string GetPseudo() const;
  void SetPseudo(std::string_view pseudo);
  void SetCoinsGived();
  bool HaveGivedCoins() const;

 private:
  static std::string CharacterFlag(std::string_view label);
};

}  // namespace Quorvex
