/*
 * Keeps captive fighters disabled until the cage is broken, then walks them out and lets them join
 * the fight. A "PlayerSkill" contact leads to OpenCage, which breaks the lock and swings the door;
 * SendFightersOut then gives the fighters their destinations. From there update watches for
 * arrivals, and each arriving fighter goes through Release and, a second later, JoinFight. _broken
 * ends the holding and _open starts the arrival checks, so neither happens while the door swings.
 */
#include "game/world/Cage.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace Quorvex {

namespace {

constexpr glm::vec3 kLockWobble{20.0f, 0.0f, 0.0f};
constexpr float kLockWobbleDuration = 2.0f;
constexpr int kLockWobbleVibrato = 4;
constexpr float kLockWobbleElasticity = 1.0f;
// The lock pieces are pushed with a fixed upward force and a random sideways one of up to 200 on x
// and on z.
constexpr float kPieceLift = 300.0f;
constexpr int kPieceSpread = 200;
constexpr float kPieceLife = 2.5f;
constexpr glm::vec3 kDoorOpenAngles{0.0f, 130.0f, 0.0f};
constexpr float kDoorOpenDuration = 1.0f;
// Applied to both the agent's speed and the animator's multiplier, so the walk animation keeps
// pace with the doubled movement.
constexpr float kWalkSpeedFactor = 2.0f;
constexpr float kArrivedPath = 0.1f;
constexpr float kTurnDuration = 0.5f;
constexpr float kThanksDuration = 1.0f;

// The rotation that faces `target` from `from` about the vertical only.
glm::quat facing(const glm::vec3& from, const glm::vec3& target, const glm::quat& fallback) {
  glm::vec3 direction = target - from;
  // Dropping the height difference keeps the body upright when the target stands higher or lower.
  direction.y = 0.0f;
  // When the two points lie on one vertical there is no direction to normalise, so the given
  // rotation is kept.
  if (glm::length(direction) < 1e-4f) return fallback;
  return glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

void Cage::reflect(engine::FieldVisitor& visitor) {
  visitor.field("_frontDoor", _frontDoor, "Transform");
  visitor.field("_lock", _lock, "Transform");
  visitor.field("_alliesParent", _alliesParent, "Transform");
  visitor.field("_destinationsParent", _destinationsParent, "Transform");
  visitor.field("canvas", canvas, "GameObject");
}

void Cage::awake() {
  QXBehaviour::awake();
  // Both lists are rebuilt from the hierarchy. Their order matters later, because fighter i is
  // sent to destination i.
  _allies.clear();
  _destinations.clear();
  if (const engine::Transform* parent = _alliesParent.get()) {
    std::vector<Enemy*> fighters;
    parent->gameObject().getComponentsInChildren<Enemy>(fighters, true);
    for (Enemy* fighter : fighters) {
      engine::GameObject& object = fighter->gameObject();
      _allies.push_back({object.getComponent<engine::NavMeshAgent>(), object.getComponent<engine::Collider>(),
                         fighter, object.getComponentInChildren<engine::Animator>(true), false});
    }
  }
  if (const engine::Transform* parent = _destinationsParent.get()) {
    std::vector<engine::Transform*> spots;
    parent->gameObject().getComponentsInChildren<engine::Transform>(spots, true);
    for (engine::Transform* spot : spots) {
      // The search also returns the parent's own transform. Keeping it would add a spot that is
      // not a destination and upset the pairing with fighters.
      if (spot != parent) _destinations.emplace_back(spot);
    }
  }
}

void Cage::start() {
  QXBehaviour::start();
  _broken = false;
  _open = false;
  for (AllyInCage& fighter : _allies) {
    // Colliders stay off through the captivity and the walk out; JoinFight turns them back on.
    if (engine::Collider* collider = fighter.collider.get()) collider->setEnabled(false);
    if (engine::Animator* animator = fighter.animator.get()) animator->setBool("Help", true);
  }
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr || !_lock) return;
  // The wobble repeats on its own, so its handle is kept for BreakLock to stop it.
  _lockTween =
      tweens
          ->punchRotation(*_lock, kLockWobble, kLockWobbleDuration, kLockWobbleVibrato, kLockWobbleElasticity)
          .ease(engine::Ease::Linear)
          .loops(-1);
}

void Cage::update() {
  if (!_broken) HoldFighters();
  if (!_open) return;
  for (AllyInCage& fighter : _allies) {
    const engine::NavMeshAgent* agent = fighter.agent.get();
    // A fighter counts as arrived with less than 0.1 of path left. The animated flag makes this
    // happen once per fighter, since the distance stays short on later frames.
    if (!fighter.animated && agent != nullptr && agent->remainingDistance() < kArrivedPath) Release(fighter);
  }
}

void Cage::HoldFighters() {
  if (_allies.empty()) return;
  const Enemy* first = _allies.front().ally.get();
  // The first fighter stands for the group: while it is disabled the others are not examined, and
  // once something enables it, all of them are switched off again.
  if (first == nullptr || !first->enabled()) return;
  for (AllyInCage& fighter : _allies) {
    if (Enemy* ally = fighter.ally.get()) ally->setEnabled(false);
  }
}

void Cage::onTriggerEnter(engine::Collider& other) {
  if (_broken || !other.gameObject().compareTag("PlayerSkill")) return;
  OpenCage();
}

void Cage::OpenCage() {
  if (_broken) return;
  // Set before any other step, so a second hit during the door swing has no effect and update
  // stops disabling the fighters.
  _broken = true;
  engine::Trace::event("cage_broken")
      .str("name", name())
      .integer("fighters", static_cast<int>(_allies.size()));
  for (AllyInCage& fighter : _allies) {
    if (engine::Animator* animator = fighter.animator.get()) animator->setBool("Help", false);
  }
  BreakLock();
  if (engine::GameObject* sign = canvas.get()) sign->setActive(false);
  auto* tweens = world()->findSystem<engine::TweenManager>();
  // Without a door or a tween system there is no swing to wait for, and the fighters leave at
  // once.
  if (tweens == nullptr || !_frontDoor) {
    SendFightersOut();
    return;
  }
  tweens->localRotateTo(*_frontDoor, engine::Transform::fromEuler(kDoorOpenAngles), kDoorOpenDuration)
      .ease(engine::Ease::OutBounce)
      .onComplete([self = engine::Ref<Cage>(this)] {
        // Fighters start walking after the door has finished its 1 s swing; the Ref covers a cage
        // destroyed in the meantime.
        if (Cage* cage = self.get()) cage->SendFightersOut();
      });
}

void Cage::BreakLock() {
  engine::Transform* lock = _lock.get();
  if (lock == nullptr) return;
  // The wobble has to end first, or it would go on rotating the lock while its pieces fly apart.
  _lockTween.kill();
  // The first child is switched on before the renderers are gathered and its pieces receive
  // physics.
  if (lock->childCount() > 0) lock->child(0).gameObject().setActive(true);
  std::vector<engine::MeshRenderer*> meshes;
  lock->gameObject().getComponentsInChildren<engine::MeshRenderer>(meshes, true);
  engine::Random& random = world()->random();
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    // The first renderer found is hidden in place and the rest become loose pieces: five renderers
    // give four flying pieces.
    if (i == 0) {
      meshes[i]->setEnabled(false);
      continue;
    }
    engine::GameObject& piece = meshes[i]->gameObject();
    // Components are added only where absent, so a piece that already has a collider or a body
    // keeps it.
    if (piece.getComponent<engine::Collider>() == nullptr) piece.addComponent<engine::BoxCollider>();
    auto* body = piece.getComponent<engine::Rigidbody>();
    if (body == nullptr) body = &piece.addComponent<engine::Rigidbody>();
    // A body set up in the content may be kinematic or weightless, and would then not respond to
    // the push or fall.
    body->setIsKinematic(false);
    body->setUseGravity(true);
    body->addForce({static_cast<float>(random.range(-kPieceSpread, kPieceSpread)), kPieceLift,
                    static_cast<float>(random.range(-kPieceSpread, kPieceSpread))});
    world()->destroy(piece, kPieceLife);
  }
}

void Cage::SendFightersOut() {
  for (std::size_t i = 0; i < _allies.size(); ++i) {
    AllyInCage& fighter = _allies[i];
    engine::NavMeshAgent* agent = fighter.agent.get();
    // With four fighters and three destinations, the last fighter gets a null spot and keeps its
    // speed and current destination.
    const engine::Transform* spot = i < _destinations.size() ? _destinations[i].get() : nullptr;
    if (agent != nullptr && spot != nullptr) {
      agent->setDestination(spot->position());
      agent->setSpeed(agent->speed() * kWalkSpeedFactor);
    }
    if (engine::Animator* animator = fighter.animator.get()) {
      animator->setBool("Walk", true);
      animator->setFloat("SpeedMultiplier", kWalkSpeedFactor);
    }
  }
  // Set after the destinations are assigned, so update does not measure distances on paths from
  // before the opening.
  _open = true;
  engine::Trace::event("cage_open").str("name", name());
}

void Cage::Release(AllyInCage& fighter) {
  // Marked first, so the next update does not release the same fighter again and schedule a second
  // JoinFight.
  fighter.animated = true;
  // The position is recovered from the address, so the argument must be an element of _allies and
  // not a copy; the third fighter gives 2.
  const auto index = static_cast<std::size_t>(&fighter - _allies.data());
  engine::Trace::event("cage_fighter_thanks").str("cage", name()).integer("fighter", static_cast<int>(index));
  if (engine::NavMeshAgent* agent = fighter.agent.get()) agent->setIsStopped(true);
  Enemy* ally = fighter.ally.get();
  Player* owner = QXBehaviour::player();
  const Character* character = owner != nullptr ? owner->Character() : nullptr;
  auto* tweens = world()->findSystem<engine::TweenManager>();
  // Turning towards the player's character is optional. The thanks and the delayed joining go
  // ahead even when one of these is missing.
  if (ally != nullptr && character != nullptr && tweens != nullptr) {
    engine::Transform& body = ally->transform();
    tweens
        ->rotateTo(body, facing(body.position(), character->transform().position(), body.rotation()),
                   kTurnDuration)
        .ease(engine::Ease::Linear);
  }
  if (engine::Animator* animator = fighter.animator.get()) animator->setBool("Thanks", true);
  // The callback carries the index and looks the fighter up again when it fires. The 0.5 s turn
  // fits inside this 1 s wait.
  InvokeCallback(kThanksDuration, [this, index] { JoinFight(index); });
}

void Cage::JoinFight(std::size_t index) {
  AllyInCage& fighter = _allies[index];
  if (engine::Collider* collider = fighter.collider.get()) collider->setEnabled(true);
  if (engine::NavMeshAgent* agent = fighter.agent.get()) agent->setIsStopped(false);
  if (Enemy* ally = fighter.ally.get()) {
    // Enabling lasts because _broken is already set and update no longer calls HoldFighters. The
    // fighter is enabled before it is told to activate.
    ally->setEnabled(true);
    ally->ActivateEnemy();
  }
  if (engine::Animator* animator = fighter.animator.get()) {
    animator->setBool("Thanks", false);
    // Returns the animation to normal speed after the doubled rate used for the walk out.
    animator->setFloat("SpeedMultiplier", 1.0f);
  }
  engine::Trace::event("cage_fighter_joins").str("cage", name()).integer("fighter", static_cast<int>(index));
}

void Cage::OnDestroyNotQuitting() {
  if (!_lock) return;
  // A cage destroyed unbroken still has its wobble running, so the tweens on the lock are stopped
  // here before their target goes away.
  if (auto* tweens = world()->findSystem<engine::TweenManager>()) tweens->kill(*_lock);
}

}  // namespace Quorvex
