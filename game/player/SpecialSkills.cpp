/*
 * Runs a launch in two halves that share _mySkill and _launchingSkill. LaunchSkill takes the lock,
 * parks a switched-off copy of the skill's template under this object and triggers the animation;
 * a throw method, reached by name through the operation table, later moves that copy under the
 * trash container, places it and switches it on. The lock is released by a timer, not by the
 * throw. Button subscriptions follow the object's life: made in awake or start, dropped in
 * onDestroy.
 */
#include "game/player/SpecialSkills.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/skills/SkillBehaviour.h"
#include "game/ui/MenuGame.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Offsets are measured from the character's position, along its forward direction for "Ahead" and
// along world up for "Above" and "Below".
constexpr float kMeteorAhead = 8.5f;
constexpr float kMeteorAbove = 20.0f;
constexpr float kMeteorScale = 0.5f;
constexpr float kIceBallAhead = 2.0f;
constexpr float kIceBallAbove = 0.925f;
constexpr glm::vec3 kGiftLift{0.0f, 1.0f, 0.0f};
constexpr float kGiftPush = 500.0f;
constexpr float kGiftToss = 100.0f;
constexpr float kTombBelow = 2.0f;
constexpr float kTombAhead = 5.0f;
// Vectors shorter than this count as having no direction.
constexpr float kShortest = 0.00001f;

// Indexed by the Skills value, so the order must match the enum, SKILLS_COOLDOWN and the button
// list in SubscribeButtons. Used for traces only; templates are looked up by number.
constexpr std::array<const char*, 5> kSkillNames{"Meteor", "IceBall", "Gift", "EdoTensei", "Chains"};

// Returns zero for a near-zero vector, since normalising it would divide by a length of about 0
// and yield NaN or huge components.
glm::vec3 Normalised(const glm::vec3& v) {
  return glm::length(v) < kShortest ? glm::vec3(0.0f) : glm::normalize(v);
}

// Overwrites the local scale of the whole subtree, so scales compound with depth: at 0.5 the root
// is 0.5, its child 0.25 and a grandchild 0.125 relative to the root's parent.
void ScaleAll(engine::Transform& transform, const glm::vec3& scale) {
  transform.setLocalScale(scale);
  for (std::size_t i = 0; i < transform.childCount(); ++i) ScaleAll(transform.child(i), scale);
}

}  // namespace

// Copies the base only. Copied buttons would make SubscribeButtons skip their slots, and copied
// tokens would let this object cancel the other's subscriptions.
SpecialSkills::SpecialSkills(const SpecialSkills& other) : QXBehaviour(other) {}

SpecialSkills::~SpecialSkills() = default;

void SpecialSkills::awake() {
  QXBehaviour::awake();
  SubscribeButtons();
}

void SpecialSkills::start() {
  // A character already in the scene when it loads may wake before the in-game menu.
  SubscribeButtons();
}

// The click handlers capture this, so they must be gone before the object is.
void SpecialSkills::onDestroy() {
  UnsubscribeButtons();
  QXBehaviour::onDestroy();
}

// Can be called repeatedly: filled slots are skipped, and a missing menu or button leaves its slot
// empty for a later call.
void SpecialSkills::SubscribeButtons() {
  const Game* g = game();
  const MenuGame* menu = g != nullptr ? g->menuGame.get() : nullptr;
  if (menu == nullptr) return;
  const std::array<engine::Button*, 5> buttons{menu->bMeteor.get(), menu->bIceBall.get(), menu->bGift.get(),
                                               menu->bEdoTensei.get(), menu->bChains.get()};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (_buttons[i] || buttons[i] == nullptr) continue;
    _buttons[i] = buttons[i];
    _tokens[i] = buttons[i]->onClick.subscribe([this, skill = static_cast<Skills>(i)] {
      // Switched off (a replaced character waiting for its destruction), it launches nothing.
      if (isActiveAndEnabled()) LaunchSkill(skill);
    });
  }
}

// A button that no longer exists is skipped, and every slot is cleared so that SubscribeButtons
// could fill it again.
void SpecialSkills::UnsubscribeButtons() {
  for (std::size_t i = 0; i < _buttons.size(); ++i) {
    if (engine::Button* button = _buttons[i].get()) button->onClick.unsubscribe(_tokens[i]);
    _buttons[i] = nullptr;
    _tokens[i] = 0;
  }
}

// May return null when neither the character nor this object has an animator; callers check.
engine::Animator* SpecialSkills::CharacterAnimator() const {
  const Player* ninja = player();
  const Character* character = ninja != nullptr ? ninja->Character() : nullptr;
  if (character != nullptr && character->animator() != nullptr) return character->animator();
  return gameObject().getComponent<engine::Animator>();
}

engine::Transform& SpecialSkills::CharacterTransform() {
  const Player* ninja = player();
  Character* character = ninja != nullptr ? ninja->Character() : nullptr;
  return character != nullptr ? character->transform() : transform();
}

// An index outside the cooldown table is dropped without a trace. Otherwise the lock lasts the
// skill's own cooldown: a Gift (index 2) blocks all five skills for 1.25 seconds, and a Meteor
// press in that time is traced as ignored.
void SpecialSkills::LaunchSkill(Skills skill) {
  const int index = static_cast<int>(skill);
  if (index < 0 || index >= static_cast<int>(SKILLS_COOLDOWN.size())) return;
  const char* skillName = kSkillNames[static_cast<std::size_t>(index)];
  if (_launchingSkill) {
    engine::Trace::event("special").str("skill", skillName).str("result", "ignored").str("reason", "locked");
    return;
  }
  _launchingSkill = true;
  InvokeCallback(SKILLS_COOLDOWN[static_cast<std::size_t>(index)], [this] { _launchingSkill = false; });
  // The launch goes on even if no template is found; the animation still plays and its throw is
  // then traced as "nothing".
  PlaceSkill(index);
  if (engine::Animator* animator = CharacterAnimator()) {
    // Rebinding comes first so that it cannot disturb the values set after it; the index precedes
    // the trigger so that it is in place when the trigger is consumed.
    animator->rebind();
    animator->setInteger("IndexSpecial", index);
    animator->setTrigger("Special");
  }
  engine::Trace::event("special").str("skill", skillName).str("result", "launched");
}

void SpecialSkills::PlaceSkill(int index) {
  // A copy the animation never threw (a launch cut short, or chains played out) is not kept.
  if (engine::GameObject* previous = _mySkill.get();
      previous != nullptr && previous->transform().parent() == &transform())
    world()->destroy(*previous);
  _mySkill = nullptr;
  const ResourcesManager* resources = resourcesManager();
  const std::string name = "Skill" + std::to_string(index);
  const engine::Template* original = resources != nullptr ? resources->GetPrefab(name) : nullptr;
  if (original == nullptr) return;
  engine::GameObject& copy = world()->instantiate(*original, &transform());
  copy.setActive(false);
  copy.setName(name);
  _mySkill = &copy;
}

// Reparenting frees the copy from the character's movement and marks it as thrown for PlaceSkill.
// _mySkill is left set.
engine::GameObject* SpecialSkills::TakeSkill(std::string_view kind) {
  engine::GameObject* skill = _mySkill.get();
  if (skill == nullptr) {
    engine::Trace::event("special_thrown").str("kind", kind).str("result", "nothing");
    return nullptr;
  }
  const Game* g = game();
  skill->transform().setParent(g != nullptr ? g->trash.get() : nullptr, true);
  return skill;
}

void SpecialSkills::Thrown(std::string_view kind, const engine::GameObject& skill) {
  const glm::vec3 at = skill.transform().position();
  engine::Trace::event("special_thrown").str("kind", kind).num("x", at.x).num("y", at.y).num("z", at.z);
}

void SpecialSkills::RebindAnimator() const {
  if (engine::Animator* animator = CharacterAnimator()) animator->rebind();
}

void SpecialSkills::ThrowMeteor() {
  engine::GameObject* meteor = TakeSkill("Meteor");
  if (meteor == nullptr) return;
  RebindAnimator();
  auto* collider = meteor->getComponentInChildren<engine::Collider>(true);
  if (collider != nullptr) collider->setEnabled(true);
  auto* body = meteor->getComponent<engine::Rigidbody>();
  // Forces do not move a kinematic body, so this has to precede the addForce below.
  if (body != nullptr) body->setIsKinematic(false);
  const engine::Transform& character = CharacterTransform();
  // A character at the origin facing +z gets its meteor at (0, 20, 8.5).
  meteor->transform().setPosition(character.position() + kMeteorAhead * character.forward() +
                                  kMeteorAbove * kUp);
  ScaleAll(meteor->transform(), glm::vec3(kMeteorScale));
  meteor->setActive(true);
  if (body != nullptr) body->addForce(-METEOR_DOWN_FORCE * kUp, engine::ForceMode::Force);
  Thrown("Meteor", *meteor);
}

void SpecialSkills::ThrowIceBall() {
  engine::GameObject* ball = TakeSkill("IceBall");
  if (ball == nullptr) return;
  RebindAnimator();
  if (auto* collider = ball->getComponentInChildren<engine::Collider>(true)) collider->setEnabled(true);
  const engine::Transform& character = CharacterTransform();
  const glm::vec3 start = character.position() + kIceBallAhead * character.forward() + kIceBallAbove * kUp;
  // Placed before it is switched on, so that its body starts where its flight does.
  ball->transform().setPosition(start);
  ball->setActive(true);
  const Cam* rig = cam();
  const engine::Camera* view = rig != nullptr ? rig->qxCamera.get() : nullptr;
  const glm::vec3 eye = view != nullptr ? view->transform().position() : character.position();
  if (auto* behaviour = ball->getComponent<SkillBehaviour>())
    behaviour->LaunchForward(Normalised(start - (eye - kUp)));
  Thrown("IceBall", *ball);
}

void SpecialSkills::ThrowGift() {
  engine::GameObject* gift = TakeSkill("Gift");
  if (gift == nullptr) return;
  RebindAnimator();
  gift->transform().setPosition(CharacterTransform().position() + kGiftLift);
  const glm::vec3 facing = Normalised(transform().forward());
  gift->setActive(true);
  // Only the horizontal part of the facing is used and the upward toss is fixed: facing +z gives a
  // force of (0, 100, 500).
  if (auto* body = gift->getComponent<engine::Rigidbody>())
    body->addForce({kGiftPush * facing.x, kGiftToss, kGiftPush * facing.z}, engine::ForceMode::Force);
  Thrown("Gift", *gift);
}

void SpecialSkills::SpawnEdoTensei() {
  engine::GameObject* tomb = TakeSkill("EdoTensei");
  if (tomb == nullptr) return;
  tomb->setActive(true);
  const engine::Transform& character = CharacterTransform();
  tomb->transform().setPosition(character.position() - kTombBelow * kUp + kTombAhead * character.forward());
  // Takes only the character's yaw, so the tomb stays upright however the character is tilted.
  tomb->transform().setRotation(engine::Transform::fromEuler({0.0f, character.eulerAngles().y, 0.0f}));
  Thrown("EdoTensei", *tomb);
}

const engine::OperationTable& SpecialSkills::operations() const {
  using S = SpecialSkills;
  // Built once, on the first call, on top of the base class's operations. The strings are the
  // lookup names and must match those the animation events use. Chains has no throw, so its copy
  // stays under this object until the next PlaceSkill.
  static const engine::OperationTable table = engine::OperationTable::Builder<S>(QXBehaviour::operations())
                                                  .add("ThrowMeteor", &S::ThrowMeteor)
                                                  .add("ThrowIceBall", &S::ThrowIceBall)
                                                  .add("ThrowGift", &S::ThrowGift)
                                                  .add("SpawnEdoTensei", &S::SpawnEdoTensei)
                                                  .build();
  return table;
}

}  // namespace Quorvex
