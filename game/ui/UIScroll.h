#pragma once

#include <glm/vec3.hpp>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
class TweenManager;
}  // namespace engine

namespace Quorvex {

// One scroll of the chest: sealed, it stands rolled up on its side and bobs; opened, it flies to
// the front, turns upright, unrolls over its gift and leaves the screen upwards.
class UIScroll : public QXBehaviour {
  ENGINE_COMPONENT(UIScroll)

 public:
  // Where an opened scroll unrolls, in its parent's space.
  static constexpr glm::vec3 OPEN_POSITION{0.22f, 1.65f, -5.0f};
  static constexpr float FLY_TIME = 0.75f;
  static constexpr float TURN_DELAY = 0.25f;
  static constexpr float TURN_TIME = 0.5f;
  static constexpr float UNROLL_TIME = 1.0f;
  static constexpr float SHOW_TIME = 1.0f;
  static constexpr float LEAVE_TIME = 0.5f;
  static constexpr float LEAVE_HEIGHT = 10.0f;
  static constexpr float SEALED_PAPER = 0.1f;
  static constexpr float OPEN_PAPER = 0.5f;
  static constexpr float SEALED_BOTTOM = -0.5f;
  static constexpr float OPEN_BOTTOM = -2.5f;
  static constexpr float BOB_HEIGHT = 0.25f;
  static constexpr float BOB_TIME = 1.0f;
  static constexpr float BOB_MAX_DELAY = 3.0f;

  UIScroll() = default;
  // A copy (template instantiation) takes its own resting place when it is created.
  UIScroll(const UIScroll& other);

  // Not wired: the chest opens a scroll through the button of its scroll record.
  engine::Ref<engine::Button> bUnlock;
  // The lower roller.
  engine::Ref<engine::Transform> _bottom;
  // The paper, stretched along its depth axis as it unrolls.
  engine::Ref<engine::Transform> _paper;
  // The gift picture, revealed by its fill as the paper unrolls.
  engine::Ref<engine::Image> iGift;
  // The amount of a coin gift.
  engine::Ref<engine::Text> tGift;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void OnDestroyNotQuitting() override;

  // Seals the scroll at its resting place and starts its idle bob after a random delay.
  void Reset();
  // Opens the scroll: `onUnlock` runs once it has unrolled, `onEnd` once it has left the screen.
  void Unlock(engine::Action onUnlock, engine::Action onEnd);
  // Stops every animation of the scroll, its roller and its paper.
  void ClearTweens();

  bool isUnlocked() const { return _isUnlocked; }
  const glm::vec3& basePos() const { return _basePos; }

 private:
  engine::TweenManager* Tweens() const;
  void SetGiftFill(float amount) const;
  void Unrolled();
  void Ended();

  glm::vec3 _basePos{0.0f};
  bool _isUnlocked = false;
  engine::Tween _bob;
  engine::Sequence _unlock;
  engine::Action _onUnlock;
  engine::Action _onEnd;
};

}  // namespace Quorvex
