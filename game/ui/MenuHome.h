#pragma once

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Quorvex {

class Bonuses;
class CoinDisplay;

// The home screen: play, settings, skins and upgrades, the coins, the bubble that counts the
// upgrades the player can afford, and the bonus offer.
class MenuHome : public AMenu {
  ENGINE_COMPONENT(MenuHome)

 public:
  static constexpr float BUBBLE_SCALE = 1.1f;
  static constexpr float BUBBLE_TIME = 0.5f;

  MenuHome() = default;
  // A copy (template instantiation) starts with no visit counted and no pulse.
  MenuHome(const MenuHome& other);

  engine::Ref<engine::Button> bPlay;
  engine::Ref<engine::Button> bSetting;
  engine::Ref<engine::Button> bSkins;
  engine::Ref<engine::Button> bUpgrade;
  engine::Ref<CoinDisplay> coinDisplay;
  engine::Ref<engine::Text> tBubble;
  engine::Ref<engine::Image> iBubble;
  engine::Ref<Bonuses> bonuses;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

  // Once the map of a home visit has loaded: the bonus offer, or the replay of a kept bonus.
  void Init();
  void Display() override;
  // Counts the skills whose next level the coins can pay for.
  void UpdateUpgradeBubble();

  int bonusAgainCounter() const { return _bonusAgainCounter; }

 private:
  void WireButtons();
  void Play();
  void Setting();
  void Skins();
  void Upgrade();

  int _bonusAgainCounter = 0;
  engine::Tween _bubbleTween;
};

}  // namespace Quorvex
