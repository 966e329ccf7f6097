/*
 * Drives an ally animal through a repeating hunt: pick a living enemy on the current stage, turn
 * to it, leap, strike and search again. When the map has moved to another stage, the animal first
 * leaps back beside the player. Init lists the stages and starts the first search; after that each
 * step starts the next, through a delayed invoke or the action run on landing, and update only
 * does the turning. A path that schedules nothing therefore ends the hunt. A state that ends the
 * level removes the animal at any point.
 */
#include "game/allies/AnimalBehaviour.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "game/allies/AllyMotion.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"
#include "game/world/Map.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {

constexpr float kPitchFrom = 0.8f;
constexpr float kPitchTo = 1.2f;
constexpr float kSoundGuard = 0.03f;

// The enum value is the index, so ANIMAL_NAMES has to keep the order of Animals.
std::string_view animalName(Animals which) {
  return AnimalBehaviour::ANIMAL_NAMES[static_cast<std::size_t>(which)];
}

}  // namespace

void AnimalBehaviour::reflect(engine::FieldVisitor& visitor) {
  visitor.field("animal", animal, ANIMAL_NAMES);
}

const engine::OperationTable& AnimalBehaviour::operations() const {
  // The names given to invoke in this class are names from this table, so renaming an entry means
  // changing those calls too. The table is built once, on the first call.
  static const engine::OperationTable table =
      engine::OperationTable::Builder<AnimalBehaviour>(QXBehaviour::operations())
          .add("SearchTarget", &AnimalBehaviour::SearchTarget)
          .add("JumpOnTarget", &AnimalBehaviour::JumpOnTarget)
          .add("JumpOnPlayer", &AnimalBehaviour::JumpOnPlayer)
          .add("Attack", &AnimalBehaviour::Attack)
          .add("AnimalSound", &AnimalBehaviour::AnimalSound)
          .build();
  return table;
}

Enemy* AnimalBehaviour::target() const {
  return _target.get();
}

void AnimalBehaviour::awake() {
  QXBehaviour::awake();
  // The callback holds a bare this, so the token is kept and OnDestroyNotQuitting uses it to end
  // the subscription.
  if (Game* g = game())
    _stateToken = g->onStateChanged.subscribe([this](Game::States state) { Settup(state); });
}

void AnimalBehaviour::OnDestroyNotQuitting() {
  if (Game* g = game()) g->onStateChanged.unsubscribe(_stateToken);
}

// The direction sets both the side of the player where the animal starts and its choice of
// enemies: exactly 1 means the right side and the closest enemy, other values the farthest.
void AnimalBehaviour::Init(float direction) {
  _animator = gameObject().getComponentInChildren<engine::Animator>(true);
  const Map* map = game() != nullptr ? game()->map() : nullptr;
  _steps = AllyMotion::Steps(map);
  transform().setPosition(BesidePlayer(direction));
  // Recording the current stage keeps the first search from taking it for a change of stage.
  _oldStep = map != nullptr ? map->actualStep() : 0;
  _closest = direction == 1.0f;
  engine::Trace::event("ally_created")
      .str("animal", animalName(animal))
      .str("name", name())
      .num("direction", direction)
      .num("x", transform().position().x)
      .num("z", transform().position().z);
  invoke("SearchTarget", SEARCH_DELAY);
}

// A side of 1 is the player's right and -1 the left, both shifted by FORWARD_OFFSET along the
// player's forward. Without a player the animal's own position is returned, so it stays put.
glm::vec3 AnimalBehaviour::BesidePlayer(float side) const {
  const Player* p = player();
  if (p == nullptr) return transform().position();
  const engine::Transform& t = p->transform();
  return t.position() + t.right() * SIDE_OFFSET * side + t.forward() * FORWARD_OFFSET;
}

void AnimalBehaviour::SearchTarget() {
  const Map* map = game() != nullptr ? game()->map() : nullptr;
  // Once the stage number runs past the list there is nothing to hunt, and no further search is
  // scheduled.
  if (map == nullptr || map->actualStep() >= static_cast<int>(_steps.size())) return;
  const int current = map->actualStep();
  if (current != _oldStep) {
    // Stored before the leap, so that the search after landing sees the same stage and goes on to
    // pick an enemy.
    _oldStep = current;
    const Step* next = _steps[static_cast<std::size_t>(current)].get();
    const float jumpTime = next != nullptr ? next->jumpDuration : 0.0f;
    engine::Trace::event("ally_follow")
        .str("name", name())
        .integer("step", current)
        .num("delay", jumpTime + FOLLOW_DELAY);
    // The wait covers the new stage's jumpDuration plus FOLLOW_DELAY, so the place beside the
    // player is worked out only after that time.
    invoke("JumpOnPlayer", jumpTime + FOLLOW_DELAY);
    return;
  }
  const Step* step = _steps[static_cast<std::size_t>(current)].get();
  _alive.clear();
  if (step != nullptr && !step->IsDone()) {
    step->GetEnemies(_alive);
    std::erase_if(_alive, [](const Enemy* e) { return !e->isAlive; });
  }
  // No enemy is alive yet, or the stage is done, so the search polls again until an enemy appears
  // or the stage changes.
  if (_alive.empty()) {
    invoke("SearchTarget", RETRY_DELAY);
    return;
  }
  const glm::vec3 here = transform().position();
  // The first of the closest in hierarchy order, or the last of the farthest.
  Enemy* chosen = _alive.front();
  float chosenDistance = glm::distance(here, chosen->transform().position());
  for (Enemy* e : _alive) {
    const float distance = glm::distance(here, e->transform().position());
    // With distances 4, 4, 9, 9 the closest pick keeps the first 4, since a tie fails the strict
    // test, and the farthest pick ends on the last 9, since a tie passes.
    if (_closest ? distance < chosenDistance : distance >= chosenDistance) {
      chosen = e;
      chosenDistance = distance;
    }
  }
  _target = chosen;
  // Hands over to update, which turns the animal and starts the leap; no search is pending
  // meanwhile.
  _isRotating = true;
  engine::Trace::event("ally_target")
      .str("name", name())
      .str("target", chosen->name())
      .str("pick", _closest ? "closest" : "farthest")
      .num("distance", glm::distance(here, chosen->transform().position()));
}

void AnimalBehaviour::update() {
  if (!_isRotating) return;
  Enemy* aim = _target.get();
  // The enemy was removed while the animal was turning, so look for another.
  if (aim == nullptr) {
    _isRotating = false;
    invoke("SearchTarget", RETRY_DELAY);
    return;
  }
  const glm::vec3 toward = aim->transform().position() - transform().position();
  const float wanted = AllyMotion::Heading(toward);
  // Limited to 1 so that a long frame ends exactly on the wanted heading instead of turning past
  // it.
  const float factor = std::clamp(world()->time().deltaTime() * TURN_SPEED, 0.0f, 1.0f);
  const float now = AllyMotion::Heading(transform().forward());
  const float heading = AllyMotion::LerpHeading(now, wanted, factor);
  transform().setRotation(AllyMotion::FromHeading(heading));
  // Tested on the heading just set, so the leap can start in the same frame. JumpOnTarget clears
  // _isRotating, which keeps this from firing again on the next update.
  if (AllyMotion::HeadingGap(heading, wanted) <= TURN_GATE) JumpOnTarget();
}

void AnimalBehaviour::JumpOnTarget() {
  Enemy* aim = _target.get();
  if (aim == nullptr) return;
  AnimalSound();
  _isRotating = false;
  fireTrigger("Jump");
  const engine::Transform& at = aim->transform();
  AllyMotion::TurnTowards(transform(), at.position(), world()->time().deltaTime() * ROTATION_SPEED);
  const float d = glm::distance(transform().position(), at.position());
  // The landing point is just in front of the enemy, on the side it faces, and is fixed now: an
  // enemy that moves during the leap is not followed.
  const glm::vec3 end = at.position() + at.forward();
  engine::Trace::event("ally_jump")
      .str("name", name())
      .str("to", "target")
      .num("distance", d)
      .num("height", d / ARC_RATIO)
      .num("duration", d / JUMP_SPEED);
  // Height and duration both grow with the distance, so long and short leaps have the same speed
  // and the same shape of arc.
  Leap(end, d / ARC_RATIO, d / JUMP_SPEED, [this] {
    Attack();
    invoke("SearchTarget", SEARCH_DELAY);
  });
}

void AnimalBehaviour::JumpOnPlayer() {
  fireTrigger("Jump");
  const Player* p = player();
  if (p == nullptr) return;
  const float d = glm::distance(transform().position(), p->transform().position());
  engine::Trace::event("ally_jump")
      .str("name", name())
      .str("to", "player")
      .num("distance", d)
      .num("duration", d / JUMP_SPEED);
  // The animal returns to the player's left whichever side it started on. The arc height is fixed
  // here, and only the duration depends on the distance.
  Leap(BesidePlayer(-1.0f), PLAYER_ARC, d / JUMP_SPEED, [this] { invoke("SearchTarget", SEARCH_DELAY); });
}

void AnimalBehaviour::Leap(const glm::vec3& end, float height, float duration, engine::Action landed) {
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  _isJumping = true;
  // Without tweens, or with no distance to cover, the animal is placed at once and the landing
  // action runs before Leap returns.
  if (tweens == nullptr || duration <= 0.0f) {
    transform().setPosition(end);
    _isJumping = false;
    landed();
    return;
  }
  // The animal can be removed in mid-air, for instance when the level ends. The landing actions
  // use the object directly, so they run only if this reference still finds it.
  engine::Ref<AnimalBehaviour> self = this;
  // Shared, so that the callback can be copied without copying the action.
  auto done = std::make_shared<engine::Action>(std::move(landed));
  tweens->jump(transform(), end, height, duration).ease(engine::Ease::Linear).onComplete([self, done] {
    AnimalBehaviour* me = self.get();
    if (me == nullptr) return;
    me->_isJumping = false;
    (*done)();
  });
}

void AnimalBehaviour::Attack() {
  fireTrigger("Attack");
  Enemy* aim = _target.get();
  engine::Trace::event("ally_attack")
      .str("name", name())
      .str("animal", animalName(animal))
      .str("target", aim != nullptr ? aim->name() : "");
  // The enemy may have gone during the leap; the animation and the trace still happen, and only
  // the damage is left out.
  if (aim != nullptr)
    aim->Damage(SkillInfos::SkillType::None, gameObject().getComponentInChildren<engine::Collider>(true));
}

void AnimalBehaviour::AnimalSound() {
  Plumory::QXManager* services = qxManager();
  Plumory::SoundManager* sounds = services != nullptr ? services->soundManager() : nullptr;
  const Plumory::SoundNames::Family& family = SoundFamily(animal);
  // The upper bound is one past the last sound so that the last can be picked too. Both random
  // draws happen even without a sound manager, so later draws do not depend on whether there is
  // one.
  const std::string sound = family.Name(random().range(family.first, family.last + 1));
  const float pitch = random().range(kPitchFrom, kPitchTo);
  if (sounds != nullptr)
    sounds->PlayEffect(sound, 1.0f, pitch, std::to_string(gameObject().instanceId()), kSoundGuard);
}

const Plumory::SoundNames::Family& AnimalBehaviour::SoundFamily(Animals which) {
  switch (which) {
    case Animals::Dog:
      return Plumory::SoundNames::WOLF_CUTE_ATTACK;
    case Animals::Turkey:
      return Plumory::SoundNames::TURKEY;
    case Animals::Bear:
      // Leaves the switch for the return below, which also serves any value outside the enum.
      break;
  }
  return Plumory::SoundNames::BEAR;
}

void AnimalBehaviour::Settup(Game::States state) {
  if (!AllyMotion::EndsLevel(state)) return;
  // Traced first, because Puff removes this object.
  engine::Trace::event("ally_puff").str("name", name()).str("state", Game::StateName(state));
  AllyMotion::Puff(*this);
}

void AnimalBehaviour::fireTrigger(std::string_view trigger) const {
  // The animator is looked up in Init; before that, or when the object has none, the trigger is
  // dropped.
  if (engine::Animator* a = _animator.get()) a->setTrigger(trigger);
}

}  // namespace Quorvex
