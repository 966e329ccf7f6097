#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvex {

class UISkillLevel;

// One row of the combos tab: the hand signs of a jutsu and the skill's picture at each level,
// a strip slid to the level the player owns.
class UiJustsu : public QXBehaviour {
  ENGINE_COMPONENT(UiJustsu)

 public:
  static constexpr float SLIDE_DELAY = 0.5f;
  static constexpr float SLIDE_BASE = 0.3f;
  static constexpr float SLIDE_PER_LEVEL = 0.5f;
  static constexpr float HANDS_START = 1.2f;
  // Each level moves the strip of skill pictures left by the screen width over this.
  static constexpr float LEVEL_STEP_DIVISOR = 2.9f;
  static constexpr float FADE_TIME = 0.5f;

  UiJustsu() = default;
  // A copy (template instantiation) starts with no skill and slid nowhere.
  UiJustsu(const UiJustsu& other);

  std::string jutsuName;
  // The skill's name as the row shows it.
  engine::Ref<engine::Text> tName;
  std::vector<engine::Ref<engine::Image>> hands;
  std::vector<engine::Ref<engine::Image>> handsColor;
  std::vector<engine::Ref<engine::Image>> skillIcons;
  engine::Ref<engine::GameObject> bg;
  engine::Ref<engine::RectTransform> contentHands;
  engine::Ref<engine::RectTransform> contentSkills;
  std::vector<engine::Ref<engine::Image>> iSkills;
  std::vector<engine::Ref<UISkillLevel>> uiSkills;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;

  // Slides the hands in and the skill pictures to `level`, fading out the other levels.
  void SetPosFromLevel(int level);

  int currentLevel() const { return _currentLevel; }
  // The screen width in canvas units the slides are measured in.
  static float ScreenWidth();

 private:
  void Slide(engine::RectTransform& strip, float from, float to, float duration) const;
  void ShowOnly(int level) const;

  int _currentLevel = 0;
};

}  // namespace Quorvex
