/*
 * Runs an enemy from waking to removal, with isAlive, isActive and _startKilling deciding which
 * steps may still happen. Once active during play, update() measures the distance to the target
 * given by the AggroBehaviour and starts a delayed kill when it is short enough. Hits arrive from
 * skill triggers or from another enemy's kill and pass through Damage, which absorbs them or picks
 * a reaction. The deadly reactions, mutation apart, meet in DieAndFracture, at once or from a
 * timer, and Fracture then destroys the object. Die alone stops the enemy but leaves isAlive set,
 * which those timers depend on.
 */
#include "game/enemies/Enemy.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/FractureManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

constexpr glm::vec4 kBlinkColour{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kBlinkTime = 0.25f;
// Four swings between the colour and red: two blinks, ending on the colour of before.
constexpr int kBlinkSwings = 4;
constexpr float kSquashTime = 0.25f;
constexpr float kSquashDepth = 0.1f;
constexpr float kSumoShrink = 0.1f;
constexpr float kBumpUpForce = 20000.0f;
constexpr float kBumpBackForce = 240000.0f;
constexpr float kBubbleTime = 0.5f;
constexpr float kBubbleScale = 2.5f;
constexpr float kCharmFocusPerLevel = 5.0f;
constexpr float kCharmGrowTime = 0.5f;
constexpr float kDeathPitchMax = 1.2f;
constexpr float kSoundGuard = 0.03f;

// Indexes the name table by the enum's value, so the table must keep the order of SkillType.
std::string_view kindName(SkillInfos::SkillType type) {
  return SkillInfos::SKILL_TYPE_NAMES[static_cast<std::size_t>(type)];
}

}  // namespace

// Run-time state such as isActive is not visited, nor is fractureManager, which start() looks up
// itself.
void Enemy::reflect(engine::FieldVisitor& visitor) {
  visitor.field("isArmor", isArmor);
  visitor.field("isSumo", isSumo);
  visitor.field("waitAction", waitAction);
  visitor.field("mount", mount, "GameObject");
  visitor.field("objectsToHide", objectsToHide, "Transform");
  visitor.field("eatingPoints", eatingPoints, "Transform");
  visitor.field("objectsToFall", objectsToFall, "GameObject");
  visitor.field("armor", armor, "GameObject");
  visitor.field("fxParalysis", fxParalysis, "GameObject");
  visitor.field("fxCharm", fxCharm, "GameObject");
  visitor.field("Mutation", Mutation, "GameObject");
  visitor.field("killRange", killRange);
  visitor.field("sumoLife", sumoLife);
  visitor.field("_sumoBelly", _sumoBelly, "Transform");
}

const engine::OperationTable& Enemy::operations() const {
  using E = Enemy;
  // Killing invokes "Losing" by its string, so the name here and the one there must stay the same.
  static const engine::OperationTable table = engine::OperationTable::Builder<E>(QXBehaviour::operations())
                                                  .add("Losing", &E::Losing)
                                                  .add("SetInvincible", &E::SetInvincible)
                                                  .add("SkeletonPop", &E::SkeletonPop)
                                                  .build();
  return table;
}

void Enemy::awake() {
  QXBehaviour::awake();
  _aggroBehaviour = gameObject().getComponent<AggroBehaviour>();
  _agentController = gameObject().getComponent<AgentController>();
}

void Enemy::start() {
  // Only the first three effects, levels 0 to 2, are switched off; a shorter list or an empty
  // reference is accepted.
  for (std::size_t i = 0; i < fxParalysis.size() && i < 3; ++i) {
    if (engine::GameObject* effect = fxParalysis[i].get()) effect->setActive(false);
  }
  _rigidbody = gameObject().getComponent<engine::Rigidbody>();
  _animator = gameObject().getComponent<engine::Animator>();
  isAlive = true;
  fractureManager = gameObject().getComponent<FractureManager>();
  if (isArmor) {
    for (const auto& piece : armor) {
      if (engine::GameObject* p = piece.get()) p->setActive(true);
    }
  }
}

AggroBehaviour* Enemy::aggroBehaviour() const {
  return _aggroBehaviour.get();
}

AgentController* Enemy::agentController() const {
  return _agentController.get();
}

// May be null. The callers that can run without tweens then skip the motion but still apply the
// rule: a sumo hit, for instance, still costs one sumoLife.
engine::TweenManager* Enemy::tweens() const {
  return world()->findSystem<engine::TweenManager>();
}

float Enemy::agentSpeed() const {
  const AgentController* agent = _agentController.get();
  const engine::NavMeshAgent* nav = agent != nullptr ? agent->navMeshAgent() : nullptr;
  return nav != nullptr ? nav->speed() : 0.0f;
}

// Even a delay of 0 goes through a timer. An enemy with waitAction becomes active without calling
// Aggro() itself, and the same holds when the game is not in Playing at that moment.
void Enemy::ActivateEnemy(float delay) {
  InvokeCallback(delay, [this] {
    isActive = true;
    engine::Trace::event("enemy_activated").str("name", name()).flag("waitAction", waitAction);
    const Game* g = game();
    if (waitAction || g == nullptr || g->state() != Game::States::Playing) return;
    if (AggroBehaviour* aggro = _aggroBehaviour.get()) aggro->Aggro();
  });
}

void Enemy::update() {
  const Game* g = game();
  if (g != nullptr && g->state() == Game::States::Playing && isAlive && isActive) walk();
  // Counts down whatever the game state, and may end slightly below zero, which is why Damage
  // tests for more than 0.
  if (_invincibleTime > 0.0f) _invincibleTime -= time().deltaTime();
}

// Starts a kill or keeps the walk animations going; it does not move the enemy, whose speed
// belongs to the agent.
void Enemy::walk() {
  engine::Transform* target = currentTarget();
  if (target == nullptr) return;
  // The comparison is strict: with the default range of 2.5 a target at 2.4 is attacked and one at
  // exactly 2.5 is not. While a kill is under way the code falls through to the speed test below.
  if (killRange > glm::distance(transform().position(), target->position()) && !_startKilling) {
    Killing(*target);
    return;
  }
  const AgentController* agent = _agentController.get();
  const engine::NavMeshAgent* nav = agent != nullptr ? agent->navMeshAgent() : nullptr;
  // An enemy standing still, or off the navigation mesh, must not be told to walk.
  if (nav == nullptr || !nav->isOnNavMesh() || nav->speed() <= 0.0f) return;
  if (engine::Animator* animator = _animator.get()) animator->setBool("Walk", true);
  if (const engine::GameObject* m = mount.get()) {
    if (auto* mountAnimator = m->getComponent<engine::Animator>()) mountAnimator->setTrigger("Walk");
  }
}

void Enemy::Killing(engine::Transform& target) {
  if (_startKilling) return;
  _startKilling = true;
  if (AgentController* agent = _agentController.get()) agent->SetSpeed(0.0f, -1.0f, false);
  if (engine::Animator* animator = _animator.get()) animator->setTrigger("Killing");
  const Player* p = player();
  const Character* ninja = p != nullptr ? p->Character() : nullptr;
  // The ninja is recognised by its transform. Other targets are treated as enemies and damaged
  // through killEnemy, while reaching the ninja ends in Losing.
  if (ninja != nullptr && &ninja->transform() == &target) {
    engine::Trace::event("enemy_killing").str("name", name()).str("target", "player");
    invoke("Losing", KILL_DELAY);
    return;
  }
  Enemy* victim = target.gameObject().getComponent<Enemy>();
  engine::Trace::event("enemy_killing").str("name", name()).str("target", target.gameObject().name());
  if (victim == nullptr) return;
  // The victim may be destroyed during the KILL_DELAY, so the timer holds a reference it can test
  // instead of a bare pointer.
  engine::Ref<Enemy> held = victim;
  InvokeCallback(KILL_DELAY, [this, held] {
    if (Enemy* v = held.get()) killEnemy(*v);
  });
}

// The bite follows the ordinary damage rules with no collider, so a victim that is invincible or
// has sumo life left survives it. Clearing _startKilling afterwards lets walk() start another
// kill.
void Enemy::killEnemy(Enemy& victim) {
  victim.Damage(SkillInfos::SkillType::None, nullptr);
  if (AgentController* agent = _agentController.get()) agent->ResetSpeed();
  _startKilling = false;
}

void Enemy::Losing() {
  engine::Trace::event("enemy_reached_player").str("name", name()).flag("alive", isAlive);
  // Read when the 0.5 s delay is over: an enemy that went through DieAndFracture in the meantime
  // no longer costs the level.
  if (!isAlive) return;
  if (Player* p = player()) p->Lose();
}

void Enemy::onTriggerEnter(engine::Collider& other) {
  // The skill is searched for upwards from the collider, so a collider on a child of the skill's
  // object counts too. Triggers without a SkillInfos above them do nothing.
  if (const auto* skill = other.gameObject().getComponentInParent<SkillInfos>()) Damage(skill->type, &other);
}

void Enemy::onCollisionEnter(const engine::Collision&) {
  // Collisions matter only after a bump: the first one fractures the enemy ahead of the timer set
  // in IsBumped.
  if (isPunched) DieAndFracture(0.0f, SkillInfos::SkillType::None);
}

// The order of the tests is the rule. Invincibility comes first, then the sumo belly, which
// absorbs even armour-piercing kinds, then armour, and only then the kind of skill. With sumoLife
// 2 and armour, two hits go to the belly, a third that does not pierce breaks the armour, and a
// later one reaches the switch.
void Enemy::Damage(SkillInfos::SkillType skillType, engine::Collider* from) {
  auto trace = [&](std::string_view outcome) {
    engine::Trace::event("enemy_damage")
        .str("name", name())
        .str("type", kindName(skillType))
        .str("outcome", outcome);
  };
  if (!isAlive || _invincibleTime > 0.0f) return trace("ignored");
  if (isSumo && sumoLife > 0) {
    trace("sumo_belly");
    return SumoDamaged();
  }
  if (isArmor && !SkillInfos::isArmorPen(skillType)) {
    trace("armor_break");
    return BreakArmor();
  }
  trace("hit");
  switch (skillType) {
    case SkillInfos::SkillType::Bump:
      return IsBumped();
    case SkillInfos::SkillType::Mutation:
      return IsMutation();
    case SkillInfos::SkillType::Bug:
      return IsEaten();
    case SkillInfos::SkillType::Bubble:
      return IsBubbled(from != nullptr ? &from->gameObject() : nullptr);
    case SkillInfos::SkillType::Charm:
      return IsCharmed();
    default:
      break;
  }
  // Without a collider there is no contact point, and (0, 0, 0) is passed on instead.
  const glm::vec3 point = from != nullptr ? from->closestPoint(transform().position()) : glm::vec3(0.0f);
  IsTouchedByPlayerSkill(skillType, point);
}

void Enemy::IsTouchedByPlayerSkill(SkillInfos::SkillType skilltype, const glm::vec3& collisionPoint) {
  DieAndFracture(0.0f, skilltype, collisionPoint);
}

void Enemy::BreakArmor() {
  isArmor = false;
  engine::Trace::event("enemy_armor_broken").str("name", name());
  const Player* p = player();
  if (SoundCharacter* sound = p != nullptr ? p->soundCharacter.get() : nullptr) sound->PlayBreakArmor();
  for (const auto& piece : armor) {
    if (engine::GameObject* o = piece.get()) o->setActive(false);
  }
  if (FractureManager* fracture = fractureManager.get()) fracture->ArmorFracturation();
  // The hit that breaks the armour does no other harm, and the short invincibility keeps further
  // contacts in the next 0.5 s from killing the enemy now that isArmor is false.
  SetInvincible(ARMOR_INVINCIBILITY);
}

void Enemy::SetInvincible(float invincibilityTime) {
  // Replaces the time left instead of adding to it, so a shorter value also cuts a longer one.
  _invincibleTime = invincibilityTime;
}

void Enemy::SumoDamaged() {
  engine::Trace::event("enemy_sumo_absorbed").str("name", name()).integer("sumoLife", sumoLife - 1);
  engine::TweenManager* t = tweens();
  engine::Transform* belly = _sumoBelly.get();
  if (belly != nullptr) {
    // Puts the belly back to full size, so a hit during an earlier squash starts from 1 and not
    // from a half-flattened shape.
    belly->setLocalScale(glm::vec3(1.0f));
    if (t != nullptr) t->kill(*belly);
  }
  BlinkDamage();
  sumoLife -= 1;
  if (belly == nullptr || t == nullptr) return;
  // The belly flattens along z to 0.1 in 0.25 s and swells back in another 0.25 s; only then does
  // the whole body shrink.
  t->scaleTo(*belly, {1.0f, 1.0f, kSquashDepth}, kSquashTime).onComplete([this, belly] {
    tweens()->scaleTo(*belly, glm::vec3(1.0f), kSquashTime).onComplete([this] { shrinkAfterSquash(); });
  });
}

// Reached only from the end of a tween, hence no null test on the manager. Each run takes 0.1 off
// both scale and speed: a body at 1.0 goes to 0.9, and a speed of 3.0 to 2.9.
void Enemy::shrinkAfterSquash() {
  tweens()->scaleTo(transform(), transform().localScale().x - kSumoShrink, kSquashTime);
  if (AgentController* agent = _agentController.get())
    agent->SetSpeed(agentSpeed() - kSumoShrink, 0.0f, true);
}

void Enemy::BlinkDamage() {
  engine::TweenManager* t = tweens();
  if (t == nullptr) return;
  std::vector<engine::MeshRenderer*> renderers;
  gameObject().getComponentsInChildren<engine::MeshRenderer>(renderers, true);
  for (engine::MeshRenderer* r : renderers) {
    // The tween still running on this renderer goes first, so two blinks never drive the same
    // colour at once.
    t->kill(*r, true);
    t->vec4To(
         r, [r] { return r->getColour(engine::MeshRenderer::kColour); },
         [r](const glm::vec4& c) { r->setColour(engine::MeshRenderer::kColour, c); }, kBlinkColour,
         kBlinkTime)
        .ease(engine::Ease::Flash)
        .flashes(kBlinkSwings);
  }
}

// Die(false) leaves the body non-kinematic, since a kinematic one would not respond to the force.
// The push backwards is twelve times the push upwards.
void Enemy::IsBumped() {
  Die(false);
  engine::Trace::event("enemy_bumped").str("name", name());
  // A trigger only reports overlaps; as a solid collider it can strike things and bring
  // onCollisionEnter into play.
  if (auto* collider = gameObject().getComponent<engine::Collider>()) collider->setIsTrigger(false);
  if (engine::Rigidbody* body = _rigidbody.get()) {
    body->setUseGravity(true);
    body->addForce(transform().up() * kBumpUpForce - transform().forward() * kBumpBackForce,
                   engine::ForceMode::Force);
  }
  isPunched = true;
  if (engine::Animator* animator = _animator.get()) animator->setTrigger("Bumped");
  // The fallback for an enemy that hits nothing within 2 s. If a collision came first, isAlive is
  // already false and DieAndFracture would do nothing.
  InvokeCallback(BUMP_FRACTURE_DELAY, [this] { DieAndFracture(0.0f, SkillInfos::SkillType::None); });
}

// The enemy is not stopped at once: bitten at 0 s, it collapses at 1 s and breaks apart at 4 s,
// the two delays adding up.
void Enemy::IsEaten() {
  engine::Trace::event("enemy_eaten").str("name", name());
  InvokeCallback(EATEN_COLLAPSE_DELAY,
                 [this] { DieAndFracture(EATEN_FRACTURE_DELAY, SkillInfos::SkillType::None); });
}

void Enemy::IsBubbled(engine::GameObject* bubble) {
  Die(true);
  engine::Trace::event("enemy_bubbled").str("name", name()).flag("moved", bubble != nullptr);
  engine::TweenManager* t = tweens();
  auto* body = bubble != nullptr ? bubble->getComponent<engine::Rigidbody>() : nullptr;
  // Without a bubble that has a rigid body, or without tweens, the enemy is merely halted where it
  // stands and still fractures after BUBBLE_FRACTURE_DELAY.
  if (body != nullptr && t != nullptr) {
    body->setVelocity(glm::vec3(0.0f));
    engine::Transform& bubbleTransform = bubble->transform();
    t->kill(bubbleTransform);
    t->moveTo(bubbleTransform, transform().position() + glm::vec3(0.0f, 1.0f, 0.0f), kBubbleTime);
    engine::Ref<engine::Transform> held = &bubbleTransform;
    // The enemy may be gone before its bubble has grown: it then has nothing to ride.
    t->scaleTo(bubbleTransform, kBubbleScale, kBubbleTime)
        .ease(engine::Ease::InOutElastic)
        .onComplete([rider = engine::Ref<Enemy>(this), held] {
          engine::Transform* b = held.get();
          if (Enemy* e = rider.get(); e != nullptr && b != nullptr) e->transform().setParent(b);
        });
  }
  InvokeCallback(BUBBLE_FRACTURE_DELAY, [this] { DieAndFracture(0.0f, SkillInfos::SkillType::None); });
}

void Enemy::IsCharmed() {
  const DataManager* data = dataManager();
  // The factor is the skill level plus one, and 1 without data. Level 2 gives 3: a focus of 15 s,
  // three times the current speed and a body scale of 0.5 * 3 + 0.5 = 2. Level 0 gives 5 s and
  // leaves the speed as it was.
  const float m = static_cast<float>((data != nullptr ? data->GetSkillLevel("Charm") : 0) + 1);
  engine::Trace::event("enemy_charmed").str("name", name()).num("factor", m);
  isCharmed = true;
  charmFocus(kCharmFocusPerLevel * m);
  if (engine::GameObject* effect = fxCharm.get()) effect->setActive(true);
  const ResourcesManager* resources = resourcesManager();
  if (const engine::Template* charm = resources != nullptr ? resources->GetFxPrefab("Charm") : nullptr) {
    engine::Transform& copy = world()->instantiate(*charm, &transform()).transform();
    copy.setLocalPosition(copy.localPosition() + glm::vec3(0.0f, 1.0f, 0.0f));
    copy.setLocalScale(copy.localScale() * m);
  }
  if (AgentController* agent = _agentController.get()) agent->SetSpeed(agentSpeed() * m, -1.0f, true);
  if (engine::TweenManager* t = tweens())
    t->scaleTo(transform(), 0.5f * m + 0.5f, kCharmGrowTime).ease(engine::Ease::OutBounce);
}

void Enemy::IsMutation() {
  Die(true);
  engine::Trace::event("enemy_mutated").str("name", name());
  if (engine::GameObject* mutated = Mutation.get()) {
    mutated->setActive(true);
    const Game* g = game();
    const Map* map = g != nullptr ? g->map() : nullptr;
    // Moved out before the enemy's object is destroyed, because a child would be destroyed with
    // it. Without a map it gets no parent.
    mutated->transform().setParent(map != nullptr ? &map->transform() : nullptr);
    const Player* p = player();
    if (SoundCharacter* sound = p != nullptr ? p->soundCharacter.get() : nullptr)
      sound->PlayMutationSound(&mutated->transform());
  }
  world()->destroy(gameObject());
}

// Does not clear isAlive: a bumped or bubbled enemy calls this at once and again from
// DieAndFracture later, and that second call must return true for the fracture to happen.
bool Enemy::Die(bool setKinematic) {
  if (!isAlive) return false;
  if (AgentController* agent = _agentController.get()) agent->Disable();
  if (engine::Rigidbody* body = _rigidbody.get()) body->setIsKinematic(setKinematic);
  if (engine::Animator* animator = _animator.get()) animator->setBool("Attacked", true);
  return true;
}

void Enemy::DieAndFracture(float deathDelay, SkillInfos::SkillType skilltype,
                           std::optional<glm::vec3> collisionPoint) {
  if (!Die(true)) return;
  const glm::vec3 point = collisionPoint.value_or(glm::vec3(0.0f));
  engine::Trace::event("enemy_dying")
      .str("name", name())
      .str("type", kindName(skilltype))
      .num("delay", deathDelay);
  if (deathDelay > 0.0f) {
    // The delayed call goes straight to Fracture, which does not test isAlive, so clearing the
    // flag below does not cancel it.
    InvokeCallback(deathDelay, [this, skilltype, point] { Fracture(skilltype, point); });
  } else {
    Fracture(skilltype, point);
  }
  // From here on Die returns false, so a second DieAndFracture, from a leftover timer or a late
  // collision, cannot fracture the enemy twice.
  isAlive = false;
}

void Enemy::Fracture(SkillInfos::SkillType skilltype, std::optional<glm::vec3> collisionPoint) {
  engine::Trace::event("enemy_fracture").str("name", name()).str("type", kindName(skilltype));
  playDeathSound();
  for (const auto& hidden : objectsToHide) {
    if (engine::Transform* h = hidden.get()) h->gameObject().setActive(false);
  }
  if (FractureManager* fracture = fractureManager.get()) {
    fracture->DropItems();
    fracture->BodyFracturation(skilltype, collisionPoint);
  }
  // The skeleton copies the enemy's position and scale, so it has to appear before the object is
  // destroyed.
  if (skilltype == SkillInfos::SkillType::Thunder) SkeletonPop();
  world()->destroy(gameObject());
}

// With 5 s charms at 0 s and at 3 s the effect ends at 8 s; had the first timer been kept,
// isCharmed would drop at 5 s.
void Enemy::charmFocus(float duration) {
  // A new charm replaces the end of the one before.
  _charmEnd.cancel();
  _charmEnd = InvokeCallback(duration, [this] { isCharmed = false; });
  if (AggroBehaviour* aggro = _aggroBehaviour.get())
    aggro->SetFocus(AggroBehaviour::Focus::Enemies, duration);
}

engine::Transform* Enemy::currentTarget() const {
  const AggroBehaviour* aggro = _aggroBehaviour.get();
  return aggro != nullptr ? aggro->GetCurrentTarget() : nullptr;
}

// Draws a name from the ENEMY_DEATH family and a pitch between 1.0 and 1.2, so deaths vary in
// sound. Silent when there is no sound manager.
void Enemy::playDeathSound() {
  const Plumory::QXManager* services = qxManager();
  Plumory::SoundManager* sound = services != nullptr ? services->soundManager() : nullptr;
  if (sound == nullptr) return;
  constexpr Plumory::SoundNames::Family deaths = Plumory::SoundNames::ENEMY_DEATH;
  const std::string song = deaths.Name(random().range(deaths.first, deaths.last + 1));
  const float pitch = random().range(1.0f, kDeathPitchMax);
  sound->PlayEffect(song, 1.0f, pitch, std::to_string(instanceId()), kSoundGuard);
}

void Enemy::SkeletonPop() {
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* skeleton = resources != nullptr ? resources->GetPrefab("Skeleton") : nullptr;
  if (skeleton == nullptr) return;
  const Game* g = game();
  // Placed under the game's trash object and not under the enemy, which Fracture destroys right
  // afterwards. The quaternion is the identity, so the enemy's own rotation is not taken over.
  engine::GameObject& copy =
      world()->instantiate(*skeleton, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                           g != nullptr ? g->trash.get() : nullptr);
  copy.transform().setLocalScale(transform().localScale());
  engine::Trace::event("skeleton_pop").str("name", name()).num("scale", transform().localScale().x);
  if (engine::TweenManager* t = tweens()) {
    engine::ShakeOptions shake;
    shake.vibrato = 50;
    shake.randomness = 90.0f;
    shake.fadeOut = true;
    shake.mode = engine::ShakeMode::Random;
    t->shakeRotation(copy.transform(), glm::vec3(9.0f), SKELETON_SHAKE_TIME, shake);
  }
  // Removed after the same 1.6 s that the shake lasts.
  world()->destroy(copy, SKELETON_SHAKE_TIME);
}

// Only schedules the end of a paralysis; isParalyzed and the effect are switched on elsewhere. An
// enemy already dead when the time is up is left alone.
void Enemy::StopParalysis(float time, int skillLevel) {
  InvokeCallback(time, [this, skillLevel] {
    if (!isAlive) return;
    isParalyzed = false;
    // A negative level becomes a huge unsigned index, so the one bounds test below rejects it as
    // well as levels past the list.
    const auto index = static_cast<std::size_t>(skillLevel);
    if (index < fxParalysis.size()) {
      if (engine::GameObject* effect = fxParalysis[index].get()) effect->setActive(false);
    }
    engine::Trace::event("paralysis_end").str("name", name()).integer("level", skillLevel);
  });
}

}  // namespace Quorvex
