#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Quorvex {

class CoinDisplay;
class UISkillLevel;
struct SkillDatas;

// One row of the upgrade tab: a skill with a cell per upgrade level. The cell right above the
// owned level sells the next level, for coins or, when they are short, for a rewarded
// advertisement. The row re-renders itself from the persisted data on every refresh of the
// upgrade screen's coin counter.
class UISkillUpgrade : public QXBehaviour {
  ENGINE_COMPONENT(UISkillUpgrade)

 public:
  static constexpr float PULSE_SCALE = 1.1f;
  static constexpr float PULSE_TIME = 0.5f;
  static constexpr float SHORT_ALPHA = 0.5f;
  // Above this level the affordability marks are left as they are.
  static constexpr int LAST_MARKED_LEVEL = 2;

  UISkillUpgrade() = default;
  // A copy (template instantiation) starts set up for nothing and subscribed to nothing.
  UISkillUpgrade(const UISkillUpgrade& other);

  engine::Ref<engine::Image> iBg;
  // The skill's name as the row shows it.
  engine::Ref<engine::Text> tName;
  std::string skillName;

  void reflect(engine::FieldVisitor& visitor) override;
  void onDestroy() override;

  // Renders every cell of `skill` from its persisted level and the skill registry, and follows
  // the upgrade screen's coin counter from then on.
  void Setup(const std::string& skill);
  // Renders cell `currentLvl`.
  void SetupLevel(int currentLvl, const SkillDatas& datas);
  // Stores `lvl` as the skill's level, adds `gain` coins and re-renders the cells it changes.
  void UpgradeSkill(int lvl, const SkillDatas& skillDatas, int gain);
  // Shows the advertisement mark and dims the price of the cell on sale when the coins are short.
  void SpendCoins();
  bool HasEnoughGold(int price) const;
  // "FireBall" as "Fire Ball".
  static std::string DisplayName(std::string_view skill);
  // Drops the subscription to the coin counter (the row is being removed).
  void Unsubscribe();

  int Level() const { return _level; }
  const std::string& skill() const { return _skill; }
  bool isSetup() const { return _isSetup; }
  const std::vector<engine::Ref<UISkillLevel>>& levels() const { return _levels; }
  // How many setups the row has run since it was created.
  int setupCount() const { return _setupCount; }

 private:
  void CollectLevels();
  void Subscribe();
  void Buy(int cell);
  void Pulse(engine::Image& reward);

  std::vector<engine::Ref<UISkillLevel>> _levels;
  std::string _skill;
  bool _isSetup = false;
  int _level = 0;
  int _setupCount = 0;
  engine::Ref<CoinDisplay> _coinSource;
  engine::SubscriptionToken _coinToken = 0;
};

}  // namespace Quorvex
