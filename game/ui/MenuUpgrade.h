#pragma once

#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace Quorvex {

class CoinDisplay;
class UISkillUpgrade;
class UiJustsu;

// The upgrade screen: the upgrade tab (one row per skill, buying its levels) and the combos tab
// (one row per jutsu with its hand signs and level pictures) in one scroll view. While the
// player's level is FULL_LIST_LEVEL or less both tabs list only the first FIRST_ROWS skills,
// whose signs need no D.
class MenuUpgrade : public AMenu {
  ENGINE_COMPONENT(MenuUpgrade)

 public:
  static constexpr int FULL_LIST_LEVEL = 6;
  static constexpr int FIRST_ROWS = 6;
  static constexpr const char* ROW_TEMPLATE = "SkillUpgrader";

  // The picture and colour of one hand letter; the letter is the first character of handLetter.
  struct HandColorIcon {
    HandColorIcon() = default;
    HandColorIcon(std::string letter, std::string icon, const glm::vec4& colour);

    std::string handLetter;
    std::string handIcon;
    glm::vec4 handColor{1.0f};
  };

  MenuUpgrade();
  // A copy (template instantiation) starts with no list built.
  MenuUpgrade(const MenuUpgrade& other);

  engine::Ref<engine::Button> bBack;
  engine::Ref<CoinDisplay> coinDisplay;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::RectTransform> contentCombo;
  engine::Ref<engine::GameObject> level;
  engine::Ref<engine::GameObject> title;
  engine::Ref<engine::Button> bSwitch;
  engine::Ref<engine::GameObject> leftArrow;
  engine::Ref<engine::GameObject> rightArrow;
  engine::Ref<engine::Text> tTab;
  engine::AssetRef pUiJutsu;
  engine::Ref<engine::ScrollRect> scroll;
  int currentTab = 0;
  bool haveFill = false;
  std::vector<HandColorIcon> icons;
  std::map<char, HandColorIcon> handIcons;
  // The sign words of the combo table, in row order.
  std::vector<std::string> jutsuNames;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void start() override;

  void Display() override;
  // Back returns home as bBack does.
  void OnBack() override;
  // Rebuilds both lists and opens the combos tab.
  void Reset();
  void FillSecondTab();
  // Opens the upgrade tab (0) or the combos tab (any other number).
  void OpenTab(int open);
  void ClearContent();

  std::vector<UISkillUpgrade*> upgradeRows() const;
  std::vector<UiJustsu*> comboRows() const;

 private:
  void Back();
  void ReadIcons();
  void SetTabLabel(const char* key);
  // Stacks `row` as entry `index` of the list `list` and grows the list to hold it.
  static void Stack(engine::GameObject& row, engine::RectTransform& list, int index);
  static bool FullList();

  // The editor data of `icons`: parallel arrays of letters, sprite names and colours (r, g, b, a
  // per entry).
  std::vector<std::string> _iconLetters;
  std::vector<std::string> _iconSprites;
  std::vector<float> _iconColors;
};

}  // namespace Quorvex
