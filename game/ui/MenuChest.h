#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"
#include "game/ui/BonusManager.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Quorvex {

class BonusActivation;
class Character;
class UIScroll;

// The chest screen that follows every few wins: the level is cleared from the scene, a backdrop
// and a row of sealed scrolls appear with a preview of the grand prize. The first scroll opens for
// free, each further one for a rewarded advertisement; the gift depends only on how many scrolls
// were opened before: a few coins, then coins or a bonus, then the previewed locked character (or
// many coins or a bonus when every character is unlocked).
class MenuChest : public AMenu {
  ENGINE_COMPONENT(MenuChest)

 public:
  // A scroll with the button that opens it; the button's first child is the free mark, its
  // second child the advertisement mark.
  struct Scroll {
    engine::Ref<engine::Button> button;
    engine::Ref<UIScroll> ui;
  };

  // What a scroll holds.
  enum class GiftKind { Nothing, Coins, Bonus, Character };
  static std::string_view GiftName(GiftKind kind);

  // The chest follows the wins after which the new level is a multiple of this; 3 once the
  // chest screen exists.
  static inline int LVL_RATE = 5;
  static constexpr int CHEST_LVL_RATE = 3;
  // Opened scrolls that give a gift; later ones give nothing.
  static constexpr int GIFT_TIERS = 3;
  static constexpr float PREVIEW_BONUS_SCALE = 0.75f;
  static constexpr float GIFT_SMALL_SCALE = 0.5f;
  static constexpr float COIN_TEXT_DELAY = 1.5f;
  // The alpha of the faint "No thanks" label.
  static constexpr float FAINT_ALPHA = 103.0f / 255.0f;

  MenuChest() = default;
  // A copy (template instantiation) starts with no gift granted and no bonus pending.
  MenuChest(const MenuChest& other);

  // The backdrop instantiated under the game's trash at each display, at `backgroundPlace`.
  engine::AssetRef _background;
  engine::Ref<engine::Transform> backgroundPlace;
  std::vector<Scroll> scrolls;
  engine::Ref<engine::Image> iPreview;
  // Leaves the chest for the home screen.
  engine::Ref<engine::Button> bNext;
  // The picture of a coin gift.
  engine::AssetRef sCoin;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  void Display() override;
  void Hide() override;
  // Back goes on once the way out is shown, as bNext does; not before.
  void OnBack() override;
  void ClearScreen();

  int GetCoin();
  BonusManager::Bonus GetBonus();
  Character* GetSkin();

  // Opens scroll `current`: draws its gift, shows it and grants it once the scroll has unrolled.
  void UnlockGift(int current);
  void SetupGiftUi(int current, bool giveCoin, int coin, BonusManager::Bonus bonus, Character* character);
  engine::Action OnGift(bool giveCoin, int coin, BonusManager::Bonus bonus, Character* character);

  // Registers the bonuses won in the chest with the bonus registry and marks the home bonus panel
  // active; called when a level starts.
  void SetBonuses();

  // Gifts granted since the screen was displayed.
  int click() const { return _click; }
  // The grand prize chosen at display, or null when every character is unlocked.
  Character* skin() const;
  bool bonusPending(BonusManager::Bonus bonus) const;
  // The gift the next scroll opened holds, for a draw of `giveCoin`.
  GiftKind Kind(bool giveCoin) const;

 private:
  void CollectBonuses();
  void WireButtons();
  void OnScroll(int index);
  void OnScrollEnd();
  void Grant(GiftKind kind, int coin, BonusManager::Bonus bonus, const Character* character);
  void ShowPreview();
  void ResetNext();
  static void SetNextLabel(engine::Text& label, std::string_view key);
  void Next();
  static void CopyPicture(const BonusActivation& source, engine::Image& target);
  const BonusActivation* FindBonus(BonusManager::Bonus bonus) const;

  static constexpr std::size_t kBonusEntries = static_cast<std::size_t>(BonusManager::Bonus::Count);
  std::vector<engine::Ref<engine::Button>> _scrollButtons;
  std::vector<engine::Ref<UIScroll>> _scrollUis;
  int _click = 0;
  std::array<bool, kBonusEntries> _bonusList{};
  engine::Ref<Character> _skin;
  std::vector<engine::Ref<BonusActivation>> _bonuses;
};

}  // namespace Quorvex
