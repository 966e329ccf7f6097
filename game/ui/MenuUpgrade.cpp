/*
 * Builds two scrolling lists of rows from templates and switches between them. awake turns the
 * parallel editor arrays into icons; Reset empties both lists, fills the first from the skill data
 * and the second through FillSecondTab, then opens the combos tab. haveFill ties start, Display
 * and the filling together: it stays false after a list cut short by level, so that a later
 * Display can rebuild in full. Combos and skills are paired by index alone, so their two tables
 * must keep the same order.
 */
#include "game/ui/MenuUpgrade.h"

#include <utility>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuHome.h"
#include "game/ui/UISkillUpgrade.h"
#include "game/ui/UiJustsu.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

constexpr const char* kUpgradeKey = "Upgrade";
constexpr const char* kCombosKey = "Combos";
// Floats per icon in _iconColors, so 3 icons need 12 values.
constexpr int kColorChannels = 4;

// The direct children of `list` that carry a `T`, in hierarchy order.
template <class T>
std::vector<T*> RowsOf(const engine::RectTransform* list) {
  // Children without a T are skipped, so a position in the result can differ from the child's
  // position in the list. A null list gives no rows.
  std::vector<T*> rows;
  if (list == nullptr) return rows;
  for (engine::Transform* child : list->transform().children()) {
    if (T* row = child->gameObject().getComponent<T>()) rows.push_back(row);
  }
  return rows;
}

int SkillLevel(std::string_view skill) {
  const DataManager* data = QXBehaviour::dataManager();
  return data != nullptr ? data->GetSkillLevel(skill) : 0;
}

}  // namespace

MenuUpgrade::HandColorIcon::HandColorIcon(std::string letter, std::string icon, const glm::vec4& colour)
    : handLetter(std::move(letter)), handIcon(std::move(icon)), handColor(colour) {}

// The words keep the order of Player::COMBOS, because FillSecondTab matches word i with skill i.
MenuUpgrade::MenuUpgrade() {
  jutsuNames.reserve(Player::COMBOS.size());
  for (const Player::Combo& combo : Player::COMBOS) jutsuNames.emplace_back(combo.signs);
}

// currentTab, haveFill and handIcons are not copied and keep their initial values, so the copy's
// own start builds its lists.
MenuUpgrade::MenuUpgrade(const MenuUpgrade& other)
    : AMenu(other),
      bBack(other.bBack),
      coinDisplay(other.coinDisplay),
      content(other.content),
      contentCombo(other.contentCombo),
      level(other.level),
      title(other.title),
      bSwitch(other.bSwitch),
      leftArrow(other.leftArrow),
      rightArrow(other.rightArrow),
      tTab(other.tTab),
      pUiJutsu(other.pUiJutsu),
      scroll(other.scroll),
      icons(other.icons),
      jutsuNames(other.jutsuNames),
      _iconLetters(other._iconLetters),
      _iconSprites(other._iconSprites),
      _iconColors(other._iconColors) {}

void MenuUpgrade::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bBack", bBack, "Button");
  visitor.field("coinDisplay", coinDisplay, "CoinDisplay");
  visitor.field("content", content, "RectTransform");
  visitor.field("contentCombo", contentCombo, "RectTransform");
  visitor.field("level", level, "GameObject");
  visitor.field("title", title, "GameObject");
  visitor.field("bSwitch", bSwitch, "Button");
  visitor.field("leftArrow", leftArrow, "GameObject");
  visitor.field("rightArrow", rightArrow, "GameObject");
  visitor.field("tTab", tTab, "Text");
  visitor.assetField("pUiJutsu", pUiJutsu, engine::AssetKind::Template);
  visitor.field("scroll", scroll, "ScrollRect");
  visitor.field("iconLetters", _iconLetters);
  visitor.field("iconSprites", _iconSprites);
  visitor.field("iconColors", _iconColors);
}

void MenuUpgrade::awake() {
  AMenu::awake();
  ReadIcons();
}

void MenuUpgrade::ReadIcons() {
  icons.clear();
  const std::size_t count = _iconLetters.size();
  // The arrays are accepted together or not at all: 3 letters need 3 sprites and 12 colour values.
  // On a mismatch icons stays empty, and the loop below can index all three arrays without further
  // checks.
  if (_iconSprites.size() != count || _iconColors.size() != count * kColorChannels) {
    engine::Trace::event("upgrade_icons_mismatch")
        .integer("letters", static_cast<int>(count))
        .integer("sprites", static_cast<int>(_iconSprites.size()))
        .integer("colors", static_cast<int>(_iconColors.size()));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Entry i starts at i * 4, so entry 2 reads values 8 to 11.
    const float* c = &_iconColors[i * kColorChannels];
    icons.emplace_back(_iconLetters[i], _iconSprites[i], glm::vec4(c[0], c[1], c[2], c[3]));
  }
}

void MenuUpgrade::start() {
  if (engine::Button* back = bBack.get()) back->onClick.subscribe([this] { Back(); });
  // If Display ran first and already built the full lists, haveFill is true and building them
  // again is skipped.
  if (!haveFill) Reset();
}

void MenuUpgrade::OnBack() {
  Press(bBack.get());
}

void MenuUpgrade::Back() {
  TraceButton(name(), "bBack");
  ShowInterstitial([self = engine::Ref<MenuUpgrade>(this)] {
    if (MenuUpgrade* menu = self.get()) menu->Hide();
    Game* g = game();
    if (MenuHome* home = g != nullptr ? g->menuHome.get() : nullptr) home->UpdateUpgradeBubble();
  });
}

bool MenuUpgrade::FullList() {
  const DataManager* data = dataManager();
  // The limit itself still counts as short: level 6 gives the short lists, level 7 the full ones.
  // Without a data manager the lists are short.
  return data != nullptr && data->GetLevel() > FULL_LIST_LEVEL;
}

void MenuUpgrade::Display() {
  AMenu::Display();
  if (CoinDisplay* coins = coinDisplay.get()) coins->DisplayCoins();
  const DataManager* data = dataManager();
  // Traced before any rebuild below, so the row counts are those of the lists as they stood when
  // the screen was opened.
  engine::Trace::event("upgrade_open")
      .integer("level", data != nullptr ? data->GetLevel() : 0)
      .integer("rows", static_cast<int>(upgradeRows().size()))
      .integer("combos", static_cast<int>(comboRows().size()));
  if (FullList() && !haveFill) {
    // Set before Reset so that the upgrade_rebuild trace reports a full list even if FillSecondTab
    // leaves early.
    haveFill = true;
    Reset();
  }
}

// The offset is this row's own height times its index, so rows line up only if all in a list are
// equally high. With rows of 100, index 2 sits at y = 200 and the list becomes 300 high. Rows must
// be added in rising order, as the last call decides the list's height.
void MenuUpgrade::Stack(engine::GameObject& row, engine::RectTransform& list, int index) {
  auto* rect = row.getComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  const float height = rect->sizeDelta.y;
  rect->anchoredPosition.y = height * static_cast<float>(index);
  list.sizeDelta.y = height * static_cast<float>(index + 1);
}

void MenuUpgrade::Reset() {
  // The old rows must go first, or the new ones would be stacked on the same positions and counted
  // along with them.
  ClearContent();
  if (CoinDisplay* coins = coinDisplay.get()) coins->DisplayCoins();
  const UpgradesManager* upgrades = upgradesManager();
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* rowTemplate = resources != nullptr ? resources->GetPrefab(ROW_TEMPLATE) : nullptr;
  engine::RectTransform* list = content.get();
  if (upgrades != nullptr && rowTemplate != nullptr && list != nullptr) {
    const bool full = FullList();
    for (int i = 0; i < static_cast<int>(upgrades->skillsDatas.size()); ++i) {
      if (!full && i >= FIRST_ROWS) break;
      const std::string& skill = upgrades->skillsDatas[i].name;
      engine::GameObject& object = world()->instantiate(*rowTemplate, &list->transform());
      Stack(object, *list, i);
      UISkillUpgrade* row = object.getComponent<UISkillUpgrade>();
      if (row == nullptr) continue;
      row->skillName = skill;
      row->Setup(skill);
      // Rows 0, 2, 4 and so on lose their background, which gives alternating stripes.
      if (i % 2 == 0 && row->iBg) row->iBg->setEnabled(false);
    }
  }
  FillSecondTab();
  engine::Trace::event("upgrade_rebuild")
      .integer("rows", static_cast<int>(upgradeRows().size()))
      .integer("combos", static_cast<int>(comboRows().size()))
      .flag("full", haveFill);
  // Opened after both lists are filled, because OpenTab places the level display of the combo rows
  // that exist at that moment.
  OpenTab(1);
}

void MenuUpgrade::FillSecondTab() {
  for (const HandColorIcon& icon : icons) {
    // Empty letters are skipped because front() needs at least one character. If two icons share a
    // first letter, the later one replaces the earlier.
    if (!icon.handLetter.empty()) handIcons[icon.handLetter.front()] = icon;
  }
  const std::shared_ptr<const engine::Template> comboTemplate =
      engine::Resources::instance().loadTemplate(pUiJutsu);
  const UpgradesManager* upgrades = upgradesManager();
  engine::RectTransform* list = contentCombo.get();
  if (comboTemplate == nullptr || upgrades == nullptr || list == nullptr) return;
  const bool full = FullList();
  for (int i = 0; i < static_cast<int>(jutsuNames.size()); ++i) {
    // Returns instead of breaking so that haveFill is not set for a shortened list; the first
    // Display above the limit then still rebuilds both tabs.
    if (!full && i >= FIRST_ROWS) return;
    // The row needs skill i for its name and pictures, so the shorter table ends the list: 8 words
    // and 7 skills give 7 rows.
    if (i >= static_cast<int>(upgrades->skillsDatas.size())) break;
    const std::string& word = jutsuNames[i];
    engine::GameObject& object = world()->instantiate(*comboTemplate, &list->transform());
    object.setName(word);
    Stack(object, *list, i);
    UiJustsu* row = object.getComponent<UiJustsu>();
    if (row == nullptr) continue;
    row->jutsuName = upgrades->skillsDatas[i].name;
    if (engine::Text* label = row->tName.get()) label->text = UISkillUpgrade::DisplayName(row->jutsuName);
    const SkillDatas* datas = upgrades->GetDatas(row->jutsuName);
    // Stops at the shorter of the slots and the word: 5 slots and a word of 3 signs fill slots 0
    // to 2 and leave the others as the template has them.
    for (int j = 0; j < static_cast<int>(row->hands.size()) && j < static_cast<int>(word.size()); ++j) {
      const auto found = handIcons.find(word[j]);
      // A sign without an icon skips its whole slot, the skill picture included.
      if (found == handIcons.end()) continue;
      if (engine::Image* hand = row->hands[j].get()) hand->sprite.name = found->second.handIcon;
      if (j < static_cast<int>(row->handsColor.size()) && row->handsColor[j])
        row->handsColor[j]->color = found->second.handColor;
      if (j < static_cast<int>(row->skillIcons.size()) && row->skillIcons[j] && datas != nullptr)
        row->skillIcons[j]->sprite.name = std::string(datas->spriteAt(j).value_or(""));
    }
    if (i % 2 == 0) SetShown(row->bg.get(), false);
  }
  haveFill = true;
}

void MenuUpgrade::OpenTab(int open) {
  const bool combos = open != 0;
  // The two groups are always switched in opposite directions, so exactly one tab's objects are
  // meant to show.
  SetShown(content.get(), !combos);
  SetShown(level.get(), !combos);
  SetShown(rightArrow.get(), !combos);
  SetShown(contentCombo.get(), combos);
  SetShown(title.get(), combos);
  SetShown(leftArrow.get(), combos);
  engine::RectTransform* shown = combos ? contentCombo.get() : content.get();
  const engine::RectTransform* hidden = combos ? content.get() : contentCombo.get();
  if (engine::ScrollRect* view = scroll.get()) view->content = shown;
  // The opened list takes over the other's scroll offset, so switching tabs does not make the view
  // jump.
  if (shown != nullptr && hidden != nullptr) shown->anchoredPosition.y = hidden->anchoredPosition.y;
  // The label names the tab that the switch leads to, not the one being shown.
  SetTabLabel(combos ? kUpgradeKey : kCombosKey);
  if (combos) {
    // Levels are read anew at each opening, since they may have been raised in the upgrade tab in
    // the meantime.
    for (UiJustsu* row : comboRows()) row->SetPosFromLevel(SkillLevel(row->jutsuName));
  }
  currentTab = open;
  engine::Trace::event("upgrade_tab").str("tab", combos ? "combos" : "upgrade");
  if (engine::Button* button = bSwitch.get()) {
    // OpenTab runs many times, so the old listener is dropped before a new one is added. With two
    // of them, one press would toggle twice and end on the same tab.
    button->removeAllListeners();
    button->onClick.subscribe([this] { OpenTab(currentTab == 0 ? 1 : 0); });
  }
}

void MenuUpgrade::SetTabLabel(const char* key) {
  SetLocalisedText(tTab.get(), key);
}

void MenuUpgrade::ClearContent() {
  // Destruction waits for the end of the frame: the old rows leave the lists and the coin
  // counter now, so the rows built in their place are the only ones set up or counted.
  for (engine::RectTransform* list : {content.get(), contentCombo.get()}) {
    if (list == nullptr) continue;
    // A copy of the child list, because setParent below takes children out of the original during
    // the loop.
    const std::vector<engine::Transform*> children = list->transform().children();
    for (engine::Transform* child : children) {
      engine::GameObject& row = child->gameObject();
      if (UISkillUpgrade* upgrade = row.getComponent<UISkillUpgrade>()) upgrade->Unsubscribe();
      row.setActive(false);
      child->setParent(nullptr, false);
      world()->destroy(row);
    }
    // Stack sets the height again as rows arrive; a list that gets none stays at zero.
    list->sizeDelta.y = 0.0f;
  }
}

std::vector<UISkillUpgrade*> MenuUpgrade::upgradeRows() const {
  return RowsOf<UISkillUpgrade>(content.get());
}

std::vector<UiJustsu*> MenuUpgrade::comboRows() const {
  return RowsOf<UiJustsu>(contentCombo.get());
}

}  // namespace Quorvex
