#pragma once

#include <array>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace Quorvex {

// The special skills granted by a level's bonuses. A press of one of the in-game menu's five
// special buttons starts the character's "Special" animation with a switched-off copy of the
// skill's template under this object; the animation then throws it at its keyed moment. One
// launch lock is shared by all five skills. Lives on the character's object, so the character's
// animation events reach it.
class SpecialSkills : public QXBehaviour {
  ENGINE_COMPONENT(SpecialSkills)

 public:
  enum class Skills { Meteor = 0, IceBall = 1, Gift = 2, EdoTensei = 3, Chains = 4 };

  // The launch lock per skill index, in seconds.
  static constexpr std::array<float, 5> SKILLS_COOLDOWN{4.0f, 1.5f, 1.25f, 5.0f, 0.5f};
  static constexpr float METEOR_DOWN_FORCE = 2000.0f;

  SpecialSkills() = default;
  // A copy (template instantiation) starts unlocked, with no skill object and no subscription.
  SpecialSkills(const SpecialSkills& other);
  ~SpecialSkills() override;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Starts a special skill unless one is launching.
  void LaunchSkill(Skills skill);
  // Animation events of the "Special" animation.
  void ThrowMeteor();
  void ThrowIceBall();
  void ThrowGift();
  void SpawnEdoTensei();

  bool launchingSkill() const { return _launchingSkill; }
  engine::GameObject* mySkill() const { return _mySkill.get(); }

  const engine::OperationTable& operations() const override;

 private:
  // Subscribes LaunchSkill to each of the in-game menu's special buttons not yet subscribed.
  void SubscribeButtons();
  void UnsubscribeButtons();
  // The switched-off copy of template "Skill<index>" under this object, in _mySkill.
  void PlaceSkill(int index);
  // _mySkill moved under the game's trash container; null when there is none.
  engine::GameObject* TakeSkill(std::string_view kind);
  static void Thrown(std::string_view kind, const engine::GameObject& skill);
  // The player character's animator (this object's when there is no player).
  engine::Animator* CharacterAnimator() const;
  void RebindAnimator() const;
  // The player character's transform (this object's when there is no player).
  engine::Transform& CharacterTransform();

  bool _launchingSkill = false;
  engine::Ref<engine::GameObject> _mySkill;
  // The menu buttons subscribed to, with their tokens, index by skill.
  std::array<engine::Ref<engine::Button>, 5> _buttons;
  std::array<engine::SubscriptionToken, 5> _tokens{};
};

}  // namespace Quorvex
