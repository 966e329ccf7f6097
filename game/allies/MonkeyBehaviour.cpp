/*
 * Moves a gang monkey and fires its darts. Init ties it to a spot and records the map's steps;
 * Shoot then either picks a random enemy on the running step or, when the step has changed,
 * schedules JumpOnPlayer. ShootOnEnemy fires at whatever Shoot last stored in _enemy, while update
 * keeps sending the agent to the spot and turning the monkey towards that enemy. The nav agent and
 * the jump tween both drive the same transform, so the agent is off during a jump. Init has to run
 * before Shoot, which returns at once while the step list is empty.
 */
#include "game/allies/MonkeyBehaviour.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/allies/AllyMotion.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {

constexpr float kPitchFrom = 0.8f;
constexpr float kPitchTo = 1.2f;
constexpr float kSoundGuard = 0.03f;
constexpr float kMonkeySoundDelay = 1.0f;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void MonkeyBehaviour::reflect(engine::FieldVisitor& visitor) {
  visitor.field("range", range);
  visitor.field("sarbacane", sarbacane, "Transform");
}

// Shoot schedules JumpOnPlayer by this same string, so the two spellings have to stay identical.
const engine::OperationTable& MonkeyBehaviour::operations() const {
  static const engine::OperationTable table =
      engine::OperationTable::Builder<MonkeyBehaviour>(QXBehaviour::operations())
          .add("Launch", &MonkeyBehaviour::Launch)
          .add("Shoot", &MonkeyBehaviour::Shoot)
          .add("ShootOnEnemy", &MonkeyBehaviour::ShootOnEnemy)
          .add("JumpOnPlayer", &MonkeyBehaviour::JumpOnPlayer)
          .add("PlayBlowGun", &MonkeyBehaviour::PlayBlowGun)
          .add("PlayMonkeySound", &MonkeyBehaviour::PlayMonkeySound)
          .build();
  return table;
}

void MonkeyBehaviour::awake() {
  QXBehaviour::awake();
  _animator = gameObject().getComponentInChildren<engine::Animator>(true);
  _navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
}

void MonkeyBehaviour::Init(engine::Transform& spot) {
  _mySpot = &spot;
  const Map* map = game() != nullptr ? game()->map() : nullptr;
  _steps = AllyMotion::Steps(map);
  // Starting from the current step makes the first Shoot on it choose a target; a different value
  // here would send the monkey jumping first.
  _oldStep = map != nullptr ? map->actualStep() : 0;
  engine::Trace::event("ally_created").str("animal", "Monkey").str("name", name()).str("spot", spot.name());
}

void MonkeyBehaviour::update() {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  const engine::Transform* spotAt = _mySpot.get();
  // The destination is renewed each frame because the spot can move. A jump disables the agent, so
  // this check also stops steering until the monkey lands.
  if (agent != nullptr && agent->isActiveAndEnabled() && agent->isOnNavMesh() && spotAt != nullptr)
    agent->setDestination(spotAt->position());
  if (const engine::Transform* aim = _enemy.get())
    AllyMotion::TurnTowards(transform(), aim->position(), world()->time().deltaTime() * ROTATION_SPEED);
}

void MonkeyBehaviour::Launch() {
  if (engine::Animator* a = _animator.get()) {
    a->setBool("Moving", true);
    a->setBool("Shoot", false);
  }
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setSpeed(WALK_SPEED);
}

void MonkeyBehaviour::Shoot() {
  const Map* map = game() != nullptr ? game()->map() : nullptr;
  // The list was filled once in Init, so a step index beyond its end is refused here before it is
  // used as a subscript.
  if (map == nullptr || map->actualStep() >= static_cast<int>(_steps.size())) return;
  const int current = map->actualStep();
  if (current != _oldStep) {
    // Recorded before the delay starts, so another Shoot on the same step goes on to aim instead
    // of scheduling a second jump. A step with a jumpDuration of 1 second gives a delay of 1.25
    // seconds.
    _oldStep = current;
    const Step* next = _steps[static_cast<std::size_t>(current)].get();
    const float delay = (next != nullptr ? next->jumpDuration : 0.0f) + FOLLOW_DELAY;
    engine::Trace::event("ally_follow").str("name", name()).integer("step", current).num("delay", delay);
    invoke("JumpOnPlayer", delay);
    return;
  }
  // Each monkey draws its own wait, which keeps a gang from firing in unison. The animation is
  // scheduled even when the step turns out to have no enemies, in which case _enemy keeps its
  // earlier value.
  InvokeCallback(random().range(0.0f, SHOOT_WAIT), [this] { StartShooting(); });
  map->GetAllEnemiesOnStep(_stepEnemies);
  if (_stepEnemies.empty()) return;
  // The upper bound of the integer range is exclusive: with three enemies the pick is 0, 1 or 2.
  const int pick = random().range(0, static_cast<int>(_stepEnemies.size()));
  _enemy = &_stepEnemies[static_cast<std::size_t>(pick)]->transform();
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setSpeed(WALK_SPEED);
  engine::Trace::event("ally_target")
      .str("name", name())
      .str("target", _stepEnemies[static_cast<std::size_t>(pick)]->name());
}

void MonkeyBehaviour::StartShooting() {
  if (engine::Animator* a = _animator.get()) {
    a->setBool("Moving", false);
    a->setBool("Shoot", true);
  }
}

// Needs a target, a muzzle and the dart prefab; without one of them there is neither a dart nor a
// sound. The dart's flight and its facing are worked out separately, from toward and look.
void MonkeyBehaviour::ShootOnEnemy() {
  const engine::Transform* aim = _enemy.get();
  const engine::Transform* muzzle = sarbacane.get();
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* dart = resources != nullptr ? resources->GetPrefab("MonkeyProjectile") : nullptr;
  if (aim == nullptr || muzzle == nullptr || dart == nullptr) return;
  PlayBlowGun();
  const glm::vec3 from = muzzle->position();
  const glm::vec3 scatter{random().range(-range, range), random().range(-range, range),
                          random().range(-range, range)};
  // Only the push gets the height and scatter. With range at 0.5, an enemy at height 0 is aimed at
  // between 1.0 and 2.0 units up.
  const glm::vec3 toward = aim->position() + glm::vec3(0.0f, AIM_HEIGHT, 0.0f) + scatter - from;
  const glm::vec3 look = aim->position() - from;
  const glm::quat rotation =
      glm::dot(look, look) > 0.0f ? glm::quatLookAtLH(glm::normalize(look), kUp) : muzzle->rotation();
  const Game* g = game();
  engine::GameObject& shot =
      world()->instantiate(*dart, from, rotation, g != nullptr ? g->trash.get() : nullptr);
  if (auto* body = shot.getComponent<engine::Rigidbody>())
    if (glm::dot(toward, toward) > 0.0f)
      body->addForce(glm::normalize(toward) * SHOOT_POWER, engine::ForceMode::Force);
  engine::Trace::event("ally_dart").str("name", name()).str("target", aim->name());
}

void MonkeyBehaviour::JumpOnPlayer() {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  if (agent != nullptr) agent->setEnabled(false);
  if (engine::Animator* a = _animator.get()) a->setTrigger("Jump");
  const Player* p = player();
  if (p == nullptr) return;
  if (const Character* c = p->Character()) RotateTowards(c->transform());
  const engine::Transform& at = p->transform();
  const glm::vec3 end = at.position() - at.right() * SIDE_OFFSET + at.forward() * FORWARD_OFFSET;
  // The time is measured to the ninja himself, not to the landing point beside him: from 9 units
  // away the jump lasts 0.5 seconds. The landing point is taken now and does not follow him if he
  // moves during the jump.
  const float duration = glm::distance(transform().position(), at.position()) / JUMP_SPEED;
  engine::Trace::event("ally_jump").str("name", name()).str("to", "player").num("duration", duration);
  _isJumping = true;
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  // The landing callback goes through a Ref and checks it, so it does nothing if the monkey is
  // gone by the time the tween completes.
  engine::Ref<MonkeyBehaviour> self = this;
  auto land = [self] {
    MonkeyBehaviour* me = self.get();
    if (me == nullptr) return;
    me->_isJumping = false;
    if (engine::NavMeshAgent* landed = me->_navMeshAgent.get()) landed->setEnabled(true);
  };
  // Without a tween system, or with no distance to cover, the monkey is placed directly, and land
  // still runs so that the agent comes back on and _isJumping is cleared.
  if (tweens == nullptr || duration <= 0.0f) {
    transform().setPosition(end);
    land();
    return;
  }
  tweens->jump(transform(), end, PLAYER_ARC, duration).ease(engine::Ease::Linear).onComplete(land);
}

void MonkeyBehaviour::RotateTowards(const engine::Transform& target) {
  AllyMotion::TurnTowards(transform(), target.position(), world()->time().deltaTime() * ROTATION_SPEED);
}

void MonkeyBehaviour::PlayBlowGun() {
  Plumory::QXManager* services = qxManager();
  Plumory::SoundManager* sounds = services != nullptr ? services->soundManager() : nullptr;
  const float pitch = random().range(kPitchFrom, kPitchTo);
  if (sounds != nullptr) sounds->PlayEffect(Plumory::SoundNames::BLOWGUN, 1.0f, pitch, "", kSoundGuard);
  // Only the leader chatters, one second after its shot, so a volley from the whole gang does not
  // set off a chorus.
  if (IsGangLeader()) InvokeCallback(kMonkeySoundDelay, [this] { PlayMonkeySound(); });
}

bool MonkeyBehaviour::IsGangLeader() const {
  const Player* p = player();
  const engine::Transform* spots = p != nullptr ? p->monkeySpots.get() : nullptr;
  // The child count is checked before child(0) is read, so an empty ring has no leader.
  return spots != nullptr && spots->childCount() > 0 && _mySpot.get() == &spots->child(0);
}

void MonkeyBehaviour::PlayMonkeySound() {
  Plumory::QXManager* services = qxManager();
  Plumory::SoundManager* sounds = services != nullptr ? services->soundManager() : nullptr;
  const Plumory::SoundNames::Family& family = Plumory::SoundNames::MONKEY;
  // The added 1 makes the last sound reachable, as the upper bound is exclusive: a family numbered
  // 1 to 3 draws from range(1, 4).
  const std::string sound = family.Name(random().range(family.first, family.last + 1));
  const float pitch = random().range(kPitchFrom, kPitchTo);
  if (sounds != nullptr) sounds->PlayEffect(sound, 1.0f, pitch, "", kSoundGuard);
}

void MonkeyBehaviour::Settup(Game::States state) {
  if (!AllyMotion::EndsLevel(state)) return;
  engine::Trace::event("ally_puff").str("name", name()).str("state", Game::StateName(state));
  AllyMotion::Puff(*this);
}

}  // namespace Quorvex
