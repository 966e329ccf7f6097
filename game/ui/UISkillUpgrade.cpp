/*
 * Runs one upgrade row from rendering to purchase. Setup reads the persisted level, draws every
 * cell through SetupLevel, binds the buy buttons and subscribes to the coin counter, whose event
 * runs Setup again. A click goes through Buy, which takes the coin path or the rewarded path, and
 * both end in UpgradeSkill, which stores the level and redraws. Cell index and skill level are the
 * same number throughout, and `_level` must be current before a cell is drawn.
 */
#include "game/ui/UISkillUpgrade.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/SkillDatas.h"
#include "game/player/UpgradesManager.h"
#include "game/ui/AMenu.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuUpgrade.h"
#include "game/ui/UISkillLevel.h"

namespace Quorvex {

namespace {

CoinDisplay* ScreenCoins() {
  Game* g = QXBehaviour::game();
  MenuUpgrade* menu = g != nullptr ? g->menuUpgrade.get() : nullptr;
  return menu != nullptr ? menu->coinDisplay.get() : nullptr;
}

// Without a data manager the skill counts as level 0, so cell 1 is the one on sale.
int PersistedLevel(std::string_view skill) {
  const DataManager* data = QXBehaviour::dataManager();
  return data != nullptr ? data->GetSkillLevel(skill) : 0;
}

// The price written in `text`; 0 when it holds no number.
int PriceShown(const engine::Text& text) {
  // from_chars leaves the value untouched when it fails, so text without a leading number, or with
  // one too large for an int, gives 0. "120" gives 120.
  int price = 0;
  const std::string& shown = text.text;
  std::from_chars(shown.data(), shown.data() + shown.size(), price);
  return price;
}

void SetAlpha(engine::Text& text, float alpha) {
  text.color.a = alpha;
}

}  // namespace

// The coin token must not be copied: two rows would share one subscription, and the first to
// unsubscribe would end it for both. The empty cell list makes the copy's first Setup collect
// cells of its own.
UISkillUpgrade::UISkillUpgrade(const UISkillUpgrade& other)
    : QXBehaviour(other), iBg(other.iBg), tName(other.tName), skillName(other.skillName) {}

void UISkillUpgrade::reflect(engine::FieldVisitor& visitor) {
  visitor.field("iBg", iBg, "Image");
  visitor.field("tName", tName, "Text");
  visitor.field("skillName", skillName);
}

// The counter's listener holds a plain `this`, so it has to go before the row does.
void UISkillUpgrade::onDestroy() {
  Unsubscribe();
  QXBehaviour::onDestroy();
}

// The order in which the cells are found becomes their level. The method appends, so Setup calls
// it only while the list is empty; a second run would list each cell twice.
void UISkillUpgrade::CollectLevels() {
  std::vector<UISkillLevel*> cells;
  gameObject().getComponentsInChildren<UISkillLevel>(cells, true);
  for (UISkillLevel* cell : cells) _levels.emplace_back(cell);
}

// Safe to repeat, and repeated on each coin event. That event passes `_skill` itself as the
// argument, so the assignment below may be a self-assignment, which leaves the string intact. An
// unknown skill still changes the name and level, but returns before any cell is drawn or a new
// subscription made.
void UISkillUpgrade::Setup(const std::string& skill) {
  if (_levels.empty()) CollectLevels();
  _skill = skill;
  _isSetup = true;
  _level = PersistedLevel(skill);
  ++_setupCount;
  if (engine::Text* label = tName.get()) label->text = DisplayName(skill);
  const UpgradesManager* upgrades = upgradesManager();
  const SkillDatas* datas = upgrades != nullptr ? upgrades->GetDatas(skill) : nullptr;
  if (datas == nullptr) {
    engine::Trace::event("upgrade_row_unknown_skill").str("skill", skill);
    return;
  }
  for (int c = 0; c < static_cast<int>(_levels.size()); ++c) {
    SetupLevel(c, *datas);
    engine::Button* buy = _levels[c] ? _levels[c]->bBuy.get() : nullptr;
    // Every cell above the owned level gets its listener now, not only the one on sale: after a
    // purchase UpgradeSkill merely shows the next cell's button and relies on it being bound
    // already.
    if (_level >= c || buy == nullptr) continue;
    // Setup runs many times; without this, listeners would pile up and one click would buy
    // repeatedly.
    buy->removeAllListeners();
    buy->onClick.subscribe([this, c] { Buy(c); });
  }
  Subscribe();
}

// Dropping the old subscription first keeps the row at one listener however often Setup runs. With
// no counter on screen the row stays unsubscribed.
void UISkillUpgrade::Subscribe() {
  Unsubscribe();
  CoinDisplay* coins = ScreenCoins();
  if (coins == nullptr) return;
  _coinSource = coins;
  _coinToken = coins->onCoinSpend.subscribe([this] { Setup(_skill); });
}

void UISkillUpgrade::Unsubscribe() {
  // The source is held as a Ref and checked, because the counter may be gone by the time the row
  // lets go of it.
  if (CoinDisplay* coins = _coinSource.get()) coins->onCoinSpend.unsubscribe(_coinToken);
  _coinSource = nullptr;
  _coinToken = 0;
}

// Draws the cell by comparing its index with `_level`. At level 1, cells 0 and 1 show `iLock`,
// cell 2 shows its buy button and mark, and cell 3 shows neither. An index outside the list is
// ignored.
void UISkillUpgrade::SetupLevel(int currentLvl, const SkillDatas& datas) {
  if (currentLvl < 0 || currentLvl >= static_cast<int>(_levels.size())) return;
  UISkillLevel* cell = _levels[currentLvl].get();
  if (cell == nullptr) return;
  const bool onSale = currentLvl == _level + 1;
  if (engine::Image* reward = cell->iReward.get(); reward != nullptr && onSale) Pulse(*reward);
  if (engine::Image* picture = cell->iSkill.get()) {
    const std::optional<std::string_view> sprite = datas.spriteAt(currentLvl);
    picture->sprite.name = std::string(sprite.value_or(""));
  }
  if (engine::Text* price = cell->tPrice.get())
    price->text = std::to_string(datas.priceOf(currentLvl).value_or(0));
  AMenu::SetShown(cell->bBuy.get(), onSale);
  AMenu::SetShown(cell->iBuy.get(), onSale);
  AMenu::SetShown(cell->iLock.get(), _level >= currentLvl);
  // Comes last because it reads back the buy mark and the price text set just above. It walks all
  // cells, so during Setup the call for the last cell settles the result.
  SpendCoins();
}

void UISkillUpgrade::Pulse(engine::Image& reward) {
  engine::TweenManager* tweens = world() != nullptr ? world()->findSystem<engine::TweenManager>() : nullptr;
  if (tweens == nullptr) return;
  engine::Transform& target = reward.transform();
  // Ending the old pulse and returning to scale 1 keeps redraws from stacking tweens or starting a
  // new swing from a half-grown size.
  tweens->kill(target);
  target.setLocalScale(glm::vec3(1.0f));
  tweens->scaleTo(target, PULSE_SCALE, PULSE_TIME)
      .ease(engine::Ease::OutElastic)
      .loops(-1, engine::LoopType::Yoyo);
}

// Finds the cell on sale by its active buy mark, not by `_level`. With 80 coins and a price of 120
// the advertisement mark shows and the price drops to alpha 0.5; with 120 coins the mark hides and
// the price is opaque.
void UISkillUpgrade::SpendCoins() {
  if (_level > LAST_MARKED_LEVEL) return;
  const DataManager* data = dataManager();
  const int coins = data != nullptr ? data->GetCoins() : 0;
  for (const engine::Ref<UISkillLevel>& ref : _levels) {
    const UISkillLevel* cell = ref.get();
    if (cell == nullptr) continue;
    const engine::Image* buyMark = cell->iBuy.get();
    const bool onSale = buyMark != nullptr && buyMark->gameObject().activeSelf();
    // For a cell not on sale this hides the mark; for the one on sale it is provisional, and the
    // coin check below decides.
    AMenu::SetShown(cell->iReward.get(), onSale);
    engine::Text* price = cell->tPrice.get();
    if (!onSale || price == nullptr) continue;
    const bool shortOfCoins = coins < PriceShown(*price);
    AMenu::SetShown(cell->iReward.get(), shortOfCoins);
    SetAlpha(*price, shortOfCoins ? SHORT_ALPHA : 1.0f);
  }
}

// A space goes in only where a capital follows a lowercase letter, so a run of capitals stays
// together: "ABTest" is unchanged. The casts are needed because the character tests are undefined
// for negative values.
std::string UISkillUpgrade::DisplayName(std::string_view skill) {
  std::string shown;
  for (std::size_t i = 0; i < skill.size(); ++i) {
    const bool wordStart = i > 0 && std::isupper(static_cast<unsigned char>(skill[i])) != 0 &&
                           std::islower(static_cast<unsigned char>(skill[i - 1])) != 0;
    if (wordStart) shown += ' ';
    shown += skill[i];
  }
  return shown;
}

// A missing data manager counts as too few coins, which sends Buy down the rewarded path.
bool UISkillUpgrade::HasEnoughGold(int price) const {
  const DataManager* data = dataManager();
  return data != nullptr && data->GetCoins() >= price;
}

void UISkillUpgrade::Buy(int cell) {
  const UpgradesManager* upgrades = upgradesManager();
  const SkillDatas* datas = upgrades != nullptr ? upgrades->GetDatas(_skill) : nullptr;
  if (datas == nullptr) return;
  const int price = datas->priceOf(cell).value_or(0);
  // Both advertisement callbacks may run after the row is gone, so they hold a Ref and look the
  // row up again. `datas` is captured as a plain pointer and must stay valid until then.
  engine::Ref<UISkillUpgrade> self(this);
  if (HasEnoughGold(price)) {
    AMenu::ShowInterstitial([self, datas, cell, price] {
      UISkillUpgrade* row = self.get();
      if (row == nullptr) return;
      engine::Trace::event("upgrade_buy")
          .str("skill", row->_skill)
          .integer("level", cell)
          .integer("price", price)
          .integer("coins", dataManager() != nullptr ? dataManager()->GetCoins() : 0);
      // The price goes in negated because UpgradeSkill adds its last argument to the coins; the
      // rewarded path passes 0.
      row->UpgradeSkill(cell, *datas, -price);
    });
    return;
  }
  AMenu::ShowRewarded([self, datas, cell](bool earned) {
    UISkillUpgrade* row = self.get();
    if (row == nullptr) return;
    if (!earned) {
      engine::Trace::event("upgrade_refused")
          .str("skill", row->_skill)
          .integer("level", cell)
          .str("reason", "no reward");
      return;
    }
    engine::Trace::event("upgrade_rewarded").str("skill", row->_skill).integer("level", cell);
    row->UpgradeSkill(cell, *datas, 0);
  });
}

// The level is stored before the coins change, so a Setup set off by the counter would read the
// new level. `_level` must also change before the redraw: going from 1 to 2 marks cell 2 as owned
// and puts cell 3 on sale. The last cell has no successor to draw.
void UISkillUpgrade::UpgradeSkill(int lvl, const SkillDatas& skillDatas, int gain) {
  if (DataManager* data = dataManager()) data->SetSkillLevel(_skill, lvl);
  if (CoinDisplay* coins = ScreenCoins()) coins->GainCoins(gain);
  _level = lvl;
  SetupLevel(lvl, skillDatas);
  if (lvl + 1 < static_cast<int>(_levels.size())) SetupLevel(lvl + 1, skillDatas);
}

}  // namespace Quorvex
