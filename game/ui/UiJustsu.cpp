/*
 * Animates one combo row. SetPosFromLevel is the entry point: it stops running slides, moves the
 * hand strip in from the right, moves the skill strip to the chosen level and has ShowOnly fade
 * the other levels' pictures. Without a tween manager the same end state is set at once.
 */
#include "game/ui/UiJustsu.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AMenu.h"
#include "game/ui/UISkillLevel.h"

namespace Quorvex {

UiJustsu::UiJustsu(const UiJustsu& other)
    : QXBehaviour(other),
      tName(other.tName),
      hands(other.hands),
      handsColor(other.handsColor),
      skillIcons(other.skillIcons),
      bg(other.bg),
      contentHands(other.contentHands),
      contentSkills(other.contentSkills),
      iSkills(other.iSkills),
      uiSkills(other.uiSkills) {}

void UiJustsu::reflect(engine::FieldVisitor& visitor) {
  visitor.field("jutsuName", jutsuName);
  visitor.field("tName", tName, "Text");
  visitor.field("hands", hands, "Image");
  visitor.field("handsColor", handsColor, "Image");
  visitor.field("skillIcons", skillIcons, "Image");
  visitor.field("bg", bg, "GameObject");
  visitor.field("contentHands", contentHands, "RectTransform");
  visitor.field("contentSkills", contentSkills, "RectTransform");
  visitor.field("iSkills", iSkills, "Image");
  visitor.field("uiSkills", uiSkills, "UISkillLevel");
}

// The level cells carry sale marks as well; the row hides them once at the start.
void UiJustsu::start() {
  for (const engine::Ref<UISkillLevel>& ref : uiSkills) {
    const UISkillLevel* cell = ref.get();
    if (cell == nullptr) continue;
    AMenu::SetShown(cell->iReward.get(), false);
    AMenu::SetShown(cell->iBuy.get(), false);
  }
}

float UiJustsu::ScreenWidth() {
  return engine::Canvas::canvasSize().x;
}

// For width 1000 and level 2, the hands slide from 1200 to 500 and the skills from 500 to about
// -190, each in 1.3 seconds. At level 0 the skill strip ends where it began. Higher levels take
// longer because the strip has further to go.
void UiJustsu::SetPosFromLevel(int level) {
  engine::TweenManager* tweens = world() != nullptr ? world()->findSystem<engine::TweenManager>() : nullptr;
  engine::RectTransform* handStrip = contentHands.get();
  engine::RectTransform* skillStrip = contentSkills.get();
  // A slide still running would go on writing the strip's position against the new one.
  if (tweens != nullptr && handStrip != nullptr) tweens->kill(*handStrip);
  if (tweens != nullptr && skillStrip != nullptr) tweens->kill(*skillStrip);
  const float width = ScreenWidth();
  // The integer division drops any half unit, so a width of 1001 gives 500.
  const float half = static_cast<float>(static_cast<int>(width) / 2);
  const float duration = static_cast<float>(level) * SLIDE_PER_LEVEL + SLIDE_BASE;
  if (handStrip != nullptr) Slide(*handStrip, HANDS_START * width, half, duration);
  ShowOnly(level);
  _currentLevel = level;
  const float skillsEnd = 0.5f * width + (width / -LEVEL_STEP_DIVISOR) * static_cast<float>(level);
  if (skillStrip != nullptr) Slide(*skillStrip, half, skillsEnd, duration);
}

void UiJustsu::Slide(engine::RectTransform& strip, float from, float to, float duration) const {
  // Set before the tween is made, so the strip already waits at its starting point during the
  // delay.
  strip.anchoredPosition.x = from;
  engine::TweenManager* tweens = world() != nullptr ? world()->findSystem<engine::TweenManager>() : nullptr;
  if (tweens == nullptr) {
    strip.anchoredPosition.x = to;
    return;
  }
  // The accessors run long after this call returns, so they capture a copy of the pointer. The
  // strip must outlive the tween or have it killed first.
  engine::RectTransform* target = &strip;
  tweens
      ->floatTo(
          target, [target] { return target->anchoredPosition.x; },
          [target](float x) { target->anchoredPosition.x = x; }, to, duration)
      .ease(engine::Ease::OutQuad)
      .delay(SLIDE_DELAY);
}

// Works on every image under each level's root, not just the root. All go back to full opacity
// first, which brings back a level faded by an earlier call; those of other levels then fade to 0.
// A level outside the list fades every picture.
void UiJustsu::ShowOnly(int level) const {
  engine::TweenManager* tweens = world() != nullptr ? world()->findSystem<engine::TweenManager>() : nullptr;
  std::vector<engine::Image*> images;
  for (int i = 0; i < static_cast<int>(iSkills.size()); ++i) {
    const engine::Image* root = iSkills[i].get();
    if (root == nullptr) continue;
    images.clear();
    root->gameObject().getComponentsInChildren<engine::Image>(images, true);
    for (engine::Image* image : images) {
      // An unfinished fade from an earlier call would otherwise pull the chosen level's picture
      // back to transparent.
      if (tweens != nullptr) tweens->kill(*image);
      image->color.a = 1.0f;
      if (i == level) continue;
      if (tweens == nullptr) {
        image->color.a = 0.0f;
        continue;
      }
      tweens->floatTo(
          image, [image] { return image->color.a; }, [image](float a) { image->color.a = a; }, 0.0f,
          FADE_TIME);
    }
  }
}

}  // namespace Quorvex
