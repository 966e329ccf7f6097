#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Quorvex {

class CoinDisplay;

// The screen of a won level: the classic panel (coins, next) and the character-progress panel,
// which fills a bar towards the next locked character for rewarded advertisements.
class MenuWin : public AMenu {
  ENGINE_COMPONENT(MenuWin)

 public:
  static inline float DEFAULT_ADD = 0.2f;
  static constexpr float MIN_ADD = 0.05f;
  static constexpr float FILL_TIME = 1.5f;

  MenuWin() = default;
  // A copy (template instantiation) starts with no reward earned and no bar animating.
  MenuWin(const MenuWin& other);

  engine::Ref<engine::GameObject> menuClassicWin;
  engine::Ref<CoinDisplay> coinDisplay;
  engine::Ref<engine::Button> bNext;
  engine::Ref<engine::GameObject> menuSkinWin;
  engine::Ref<engine::Button> bReward;
  engine::Ref<engine::Button> bNoThanks;
  engine::Ref<engine::Image> iFillBack;
  engine::Ref<engine::Image> iFill;
  engine::Ref<engine::Text> tFill;
  engine::Ref<engine::Button> bBonusCoin;
  engine::Ref<engine::Text> tBonusCoin;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void start() override;
  void update() override;

  void Display() override;
  // Back goes on as the way out shown does: Next, or No thanks on the character panel.
  void OnBack() override;
  // Adds `value` to the character progress and fills the bar up to it.
  void UnlockCharacter(float value);
  // The share of progress one reward gives when the first locked character has catalogue index `index`.
  static float RewardShare(int index);

  bool alreadyRewarded() const { return _alreadyRewarded; }

 private:
  void Next();
  void Reward();
  void NoThanks();
  void OnFillComplete();
  void SetNoThanksLabel(std::string_view key);
  void ShowFillPercent();
  static void SetFill(engine::Image& image, float amount);

  bool _alreadyRewarded = false;
  // The label of the character the running fill unlocks when it reaches the end.
  std::string _unlocking;
  int _shownPercent = -1;
  engine::Tween _fillTween;
};

}  // namespace Quorvex
