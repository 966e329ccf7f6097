/*
 * Animates a scroll that bobs while sealed, and that flies in, unrolls to show its gift and leaves
 * when unlocked. Reset puts it in the sealed pose and starts the bob; Unlock replaces the bob with
 * one sequence that calls the first action once the scroll is unrolled and the second when it has
 * left. Both begin with ClearTweens, since bob and sequence move the same transform.
 */
#include "game/ui/UIScroll.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quorvex {

namespace {
// Sealed, a scroll lies on its side.
const glm::vec3 kSealedTurn{0.0f, 0.0f, 90.0f};
}  // namespace

// The resting position, tweens and actions aren't copied; awake records the copy's own position.
UIScroll::UIScroll(const UIScroll& other)
    : QXBehaviour(other),
      bUnlock(other.bUnlock),
      _bottom(other._bottom),
      _paper(other._paper),
      iGift(other.iGift),
      tGift(other.tGift) {}

void UIScroll::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bUnlock", bUnlock, "Button");
  visitor.field("_bottom", _bottom, "Transform");
  visitor.field("_paper", _paper, "Transform");
  visitor.field("iGift", iGift, "Image");
  visitor.field("tGift", tGift, "Text");
}

void UIScroll::awake() {
  QXBehaviour::awake();
  // Recorded before any tween of this class moves the scroll; Reset returns to it.
  _basePos = transform().localPosition();
  SetGiftFill(0.0f);
}

// The tweens and their callbacks use this object and its parts, so they must not outlive it.
void UIScroll::OnDestroyNotQuitting() {
  ClearTweens();
}

engine::TweenManager* UIScroll::Tweens() const {
  return world()->findSystem<engine::TweenManager>();
}

void UIScroll::SetGiftFill(float amount) const {
  if (engine::Image* gift = iGift.get()) gift->fillAmount = amount;
}

// Kills the two kept handles first, then whatever else still runs on the scroll, its bottom or its
// paper.
void UIScroll::ClearTweens() {
  _bob.kill();
  _unlock.kill();
  engine::TweenManager* tweens = Tweens();
  if (tweens == nullptr) return;
  tweens->kill(gameObject());
  if (engine::Transform* bottom = _bottom.get()) tweens->kill(bottom->gameObject());
  if (engine::Transform* paper = _paper.get()) tweens->kill(paper->gameObject());
}

void UIScroll::Reset() {
  // A tween left running would overwrite the pose set below.
  ClearTweens();
  SetGiftFill(0.0f);
  _isUnlocked = false;
  engine::Transform& self = transform();
  self.setLocalPosition(_basePos);
  self.setLocalEulerAngles(kSealedTurn);
  if (engine::Transform* paper = _paper.get()) {
    // Only z changes, which is the direction the paper unrolls in; x and y keep their current
    // scale.
    const glm::vec3 scale = paper->localScale();
    paper->setLocalScale({scale.x, scale.y, SEALED_PAPER});
  }
  if (engine::Transform* bottom = _bottom.get()) bottom->setLocalPosition({0.0f, SEALED_BOTTOM, 0.0f});
  if (engine::Image* gift = iGift.get()) gift->transform().setLocalScale(glm::vec3(1.0f));
  engine::TweenManager* tweens = Tweens();
  if (tweens == nullptr) return;
  // BOB_HEIGHT is a local y in itself, not an offset from the resting position.
  const glm::vec3 top{_basePos.x, BOB_HEIGHT, _basePos.z};
  // Swings between rest and top until killed. The random delay keeps several scrolls from moving
  // in step.
  _bob = tweens->localMoveTo(self, top, BOB_TIME)
             .ease(engine::Ease::Linear)
             .loops(-1, engine::LoopType::Yoyo)
             .delay(random().range(0.0f, BOB_MAX_DELAY));
}

void UIScroll::Unlock(engine::Action onUnlock, engine::Action onEnd) {
  ClearTweens();
  engine::TweenManager* tweens = Tweens();
  if (tweens == nullptr) return;
  _onUnlock = std::move(onUnlock);
  _onEnd = std::move(onEnd);
  engine::Transform& self = transform();
  constexpr auto linear = engine::Ease::Linear;
  _unlock = tweens->sequence();
  // The turn is inserted at a fixed time, so it overlaps the flight instead of following it. The
  // identity rotation undoes the sealed turn of 90 degrees.
  _unlock.append(tweens->localMoveTo(self, OPEN_POSITION, FLY_TIME).ease(linear))
      .insert(TURN_DELAY,
              tweens->localRotateTo(self, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), TURN_TIME).ease(linear));
  // The first part present is appended after the flight and later ones join it, so paper, bottom
  // and gift run together. Without the flag, a missing paper would make the bottom join the
  // flight.
  bool joined = false;
  if (engine::Transform* paper = _paper.get()) {
    const glm::vec3 scale = paper->localScale();
    _unlock.append(tweens->scaleTo(*paper, {scale.x, scale.y, OPEN_PAPER}, UNROLL_TIME).ease(linear));
    joined = true;
  }
  if (engine::Transform* bottom = _bottom.get()) {
    const glm::vec3 at = bottom->localPosition();
    engine::Tween roll = tweens->localMoveTo(*bottom, {at.x, OPEN_BOTTOM, at.z}, UNROLL_TIME).ease(linear);
    joined ? _unlock.join(roll) : _unlock.append(roll);
    joined = true;
  }
  if (engine::Image* gift = iGift.get()) {
    engine::Tween fill = tweens
                             ->floatTo(
                                 gift, [gift] { return gift->fillAmount; },
                                 [gift](float amount) { gift->fillAmount = amount; }, 1.0f, UNROLL_TIME)
                             .ease(linear);
    joined ? _unlock.join(fill) : _unlock.append(fill);
  }
  const glm::vec3 gone{OPEN_POSITION.x, LEAVE_HEIGHT, OPEN_POSITION.z};
  // The gift stays on view for SHOW_TIME between the first action and the departure.
  _unlock.appendCallback([this] { Unrolled(); })
      .appendInterval(SHOW_TIME)
      .append(tweens->localMoveTo(self, gone, LEAVE_TIME).ease(linear))
      .onComplete([this] { Ended(); });
}

void UIScroll::Unrolled() {
  // Set before the action runs, so the action already finds the scroll unlocked.
  _isUnlocked = true;
  if (_onUnlock) _onUnlock();
}

void UIScroll::Ended() {
  // Moved out and cleared before the call, so it runs once, and an action that calls Unlock again
  // doesn't have its new _onEnd wiped.
  engine::Action end = std::move(_onEnd);
  _onEnd = nullptr;
  if (end) end();
}

}  // namespace Quorvex
