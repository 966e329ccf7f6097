/*
 * Flies a coin-filled mosquito and turns jutsu hits into coins for the player. A repeating timer
 * refreshes the hover point from the running step, and fixedUpdate steers the body towards it.
 * Trigger contacts go through Touched, which spends a coin and throws it; the coin then passes
 * through timed callbacks and a tween to EffectCoins, where it is credited and destroyed. The last
 * coin spent starts Move and then Refill. The coin count drives both the belly scale and the
 * particles, so a change to it has to be followed by updates of both.
 */
#include "game/allies/Moskito.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/allies/AllyMotion.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "game/player/SoundCharacter.h"
#include "game/services/QXManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/CoinDisplay.h"
#include "game/ui/MenuGame.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kCoinEuler{90.0f, 0.0f, 0.0f};
constexpr int kForwardFrom = 12;
constexpr int kForwardTo = 24;
constexpr int kUpFrom = 4;
constexpr int kUpTo = 6;
// Whole-number bounds of the random spin torque given to a thrown coin; ThrowCoin adds 1 to the
// upper one so that it can be drawn.
constexpr int kSpinFrom = 60;
constexpr int kSpinTo = 3599;
constexpr float kFlightFrom = 0.5f;
constexpr float kFlightTo = 1.0f;

}  // namespace

void Moskito::reflect(engine::FieldVisitor& visitor) {
  visitor.field("range", range);
  visitor.assetField("coin", coin, engine::AssetKind::Template);
  visitor.field("particles", particles, "GameObject");
  visitor.field("belly", belly, "Transform");
  visitor.field("emptyBelly", emptyBelly);
  visitor.field("fullBelly", fullBelly);
}

const engine::OperationTable& Moskito::operations() const {
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Moskito>(QXBehaviour::operations())
          .add("SetNewPositions", &Moskito::SetNewPositions)
          .add("ChangeDestination", &Moskito::ChangeDestination)
          .add("ThrowCoin", &Moskito::ThrowCoin)
          .build();
  return table;
}

void Moskito::awake() {
  QXBehaviour::awake();
  _animator = gameObject().getComponentInChildren<engine::Animator>(true);
  _rigidbody = gameObject().getComponentInChildren<engine::Rigidbody>(true);
  if (!coin.empty()) engine::Resources::instance().loadTemplate(coin);
  _coins = MAX_COINS;
  SetBelly(100.0f);
  if (Game* g = game())
    _stateToken = g->onStateChanged.subscribe([this](Game::States state) { Settup(state); });
  engine::Trace::event("ally_created").str("animal", "Moskito").str("name", name()).integer("coins", _coins);
}

void Moskito::start() {
  ScheduleDestination();
}

// Each callback schedules the next one, so the point is refreshed every half second and follows
// the ninja's progress from step to step. The first refresh comes half a second after start.
void Moskito::ScheduleDestination() {
  InvokeCallback(DESTINATION_PERIOD, [this] {
    ChangeDestination();
    ScheduleDestination();
  });
}

void Moskito::OnDestroyNotQuitting() {
  if (Game* g = game()) g->onStateChanged.unsubscribe(_stateToken);
}

// Draws whole distances, 12 to 24 ahead and 4 to 6 up, both ends included. They take effect only
// at the next ChangeDestination.
void Moskito::SetNewPositions() {
  _forward = static_cast<float>(random().range(kForwardFrom, kForwardTo + 1));
  _up = static_cast<float>(random().range(kUpFrom, kUpTo + 1));
}

void Moskito::ChangeDestination() {
  const Map* map = game() != nullptr ? game()->map() : nullptr;
  AllyMotion::Steps(map, _steps);
  // This return prevents a modulo by zero below, and it is also what must catch a null map, since
  // map is read on the next line.
  if (_steps.empty()) return;
  // The index wraps round: with 10 steps, step 10 uses the start position of step 0.
  const int index = map->actualStep() % static_cast<int>(_steps.size());
  const Step* s = _steps[static_cast<std::size_t>(index)];
  const engine::Transform* start = s != nullptr ? s->startPos.get() : nullptr;
  if (start == nullptr) return;
  // With the initial offsets, a start at the origin facing +z gives the point (0, 4, 12).
  _destination = start->position() + start->forward() * _forward + glm::vec3(0.0f, _up, 0.0f);
}

void Moskito::fixedUpdate() {
  // Counted before the body check because Touched uses this number to tell physics steps apart,
  // even for a mosquito with no rigidbody.
  ++_fixedSteps;
  engine::Rigidbody* body = _rigidbody.get();
  if (body == nullptr) return;
  const glm::vec3 toward = _destination - transform().position();
  const float a = glm::length(toward);
  // Speed equals the remaining distance, so the mosquito slows as it nears: 10 units away it flies
  // at 10 units per second. Inside the arrival distance the method returns without touching the
  // velocity.
  _speed = std::max(a, ARRIVAL_DISTANCE);
  if (a <= ARRIVAL_DISTANCE) return;
  // Velocity follows the current heading, not the line to the point, so the path bends as the
  // rotation below catches up.
  body->setVelocity(transform().forward() * _speed);
  const glm::quat look = glm::quatLookAtLH(toward / a, kUp);
  const glm::quat now = body->rotation();
  const float gap = glm::degrees(glm::angle(glm::inverse(now) * look));
  const float step = _rotationSpeed * world()->time().fixedDeltaTime();
  // Turns at a constant rate by using step / gap as the slerp fraction. With a fixed step of 0.02
  // seconds, step is 1.8 degrees, so a gap of 45 gives 0.04. The first case prevents overshooting
  // and a division by zero.
  const float t = gap <= step || gap <= 0.0f ? 1.0f : step / gap;
  transform().setRotation(glm::slerp(now, look, t));
}

void Moskito::onTriggerEnter(engine::Collider& other) {
  Touched(other);
}

void Moskito::onTriggerStay(engine::Collider& other) {
  Touched(other);
}

void Moskito::Touched(const engine::Collider& other) {
  // Enter and stay contacts, or several colliders, can report within one physics step; the stored
  // step number lets only the first spill. An empty mosquito ignores touches until the refill
  // gives it coins.
  if (_coins <= 0 || _lastSpillStep == _fixedSteps) return;
  if (other.gameObject().getComponentInParent<SkillInfos>() == nullptr) return;
  _lastSpillStep = _fixedSteps;
  --_coins;
  SetBelly(0.0f);
  // The belly snaps to its empty scale and is restored by this callback, which makes the hit
  // visible. After the first coin it returns to 24 / 25 * 100 = 96. The cast comes before the
  // division, as integer division would give 0.
  InvokeCallback(0.0f, [this] { SetBelly(static_cast<float>(_coins) / MAX_COINS * 100.0f); });
  ThrowCoin();
  if (engine::Animator* a = _animator.get()) a->setTrigger("Hit");
  ShowParticles();
  engine::Trace::event("ally_coin_spilled").str("name", name()).integer("coins", _coins);
  if (_coins == 0) InvokeCallback(MOVE_DELAY, [this] { Move(); });
}

void Moskito::Move() {
  // New offsets have to be drawn first, because ChangeDestination builds the point from them.
  SetNewPositions();
  ChangeDestination();
  engine::Trace::event("ally_moved")
      .str("name", name())
      .num("x", _destination.x)
      .num("y", _destination.y)
      .num("z", _destination.z);
  InvokeCallback(REFILL_DELAY, [this] { Refill(); });
}

void Moskito::Refill() {
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  engine::Trace::event("ally_refill").str("name", name()).integer("from", _coins);
  if (tweens == nullptr) return SetCoins(MAX_COINS);
  // The tween passes fractional values and floor turns them into whole coins: 12.9 still counts as
  // 12, and 25 is reached only at the end.
  tweens->floatTo(
      this, [this] { return static_cast<float>(_coins); },
      [this](float value) { SetCoins(static_cast<int>(std::floor(value))); }, static_cast<float>(MAX_COINS),
      REFILL_DURATION);
}

void Moskito::SetCoins(int coins) {
  // Successive tween values often floor to the same count; returning here avoids repeating the
  // updates and the "ally_full" trace.
  if (coins == _coins) return;
  _coins = std::clamp(coins, 0, MAX_COINS);
  SetBelly(static_cast<float>(_coins) / MAX_COINS * 100.0f);
  ShowParticles();
  if (_coins == MAX_COINS) engine::Trace::event("ally_full").str("name", name()).integer("coins", _coins);
}

void Moskito::ShowParticles() const {
  if (engine::GameObject* sparkles = particles.get()) sparkles->setActive(_coins > 0);
}

void Moskito::SetBelly(float fullness) {
  _belly = fullness;
  if (engine::Transform* b = belly.get())
    b->setLocalScale(emptyBelly + (fullBelly - emptyBelly) * (fullness / 100.0f));
}

void Moskito::ThrowCoin() {
  const engine::Template* made = coin.get<engine::Template>().get();
  if (made == nullptr) return;
  const Game* g = game();
  engine::GameObject& thrown =
      world()->instantiate(*made, transform().position(), engine::Transform::fromEuler(kCoinEuler),
                           g != nullptr ? g->trash.get() : nullptr);
  thrown.setActive(true);
  if (auto* body = thrown.getComponent<engine::Rigidbody>()) {
    body->addForce({random().range(-range.x, range.x), random().range(range.y * 0.5f, range.y),
                    random().range(-range.z, range.z)});
    body->addRelativeTorque({0.0f, 0.0f, static_cast<float>(random().range(kSpinFrom, kSpinTo + 1))});
  }
  // One random time sets the coin's whole schedule. For t = 0.7 the effect appears at 1.5 seconds,
  // the flight starts at 1.7 and the coin lands at 2.2. Both callbacks hold the coin through a Ref
  // and skip it if it is gone.
  const float t = random().range(kFlightFrom, kFlightTo);
  engine::Ref<engine::GameObject> flying = &thrown;
  InvokeCallback(t + COIN_EFFECT_DELAY, [this, flying] {
    const ResourcesManager* resources = resourcesManager();
    const engine::Template* effect = resources != nullptr ? resources->GetFxPrefab("CoinEffect") : nullptr;
    const engine::GameObject* at = flying.get();
    const Game* owner = game();
    if (effect != nullptr && at != nullptr)
      world()->instantiate(*effect, at->transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                           owner != nullptr ? owner->trash.get() : nullptr);
  });
  InvokeCallback(t + COIN_WAIT, [this, flying] {
    if (engine::GameObject* c = flying.get()) FlyToPlayer(*c);
  });
}

void Moskito::FlyToPlayer(engine::GameObject& thrown) {
  // Made kinematic so that physics does not pull against the tween that now moves the coin.
  if (auto* body = thrown.getComponent<engine::Rigidbody>()) body->setIsKinematic(true);
  const Player* p = player();
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  // With no player to fly to or no tween system, the coin is collected on the spot.
  if (p == nullptr || tweens == nullptr) return EffectCoins(thrown);
  engine::Ref<Moskito> self = this;
  engine::Ref<engine::GameObject> flying = &thrown;
  // The target is the ninja's position at take-off; the coin does not chase him.
  tweens->jump(thrown.transform(), p->transform().position(), COIN_ARC, COIN_FLIGHT)
      .ease(engine::Ease::Linear)
      .onComplete([self, flying] {
        Moskito* me = self.get();
        engine::GameObject* landed = flying.get();
        if (me != nullptr && landed != nullptr) me->EffectCoins(*landed);
      });
}

void Moskito::EffectCoins(engine::GameObject& thrown) {
  const Game* g = game();
  const MenuGame* menu = g != nullptr ? g->menuGame.get() : nullptr;
  if (CoinDisplay* display = menu != nullptr ? menu->coinDisplay.get() : nullptr) display->GainCoins(1);
  const Player* p = player();
  if (SoundCharacter* cues = p != nullptr ? p->soundCharacter.get() : nullptr) cues->PlayCoin();
  Plumory::QXManager* services = qxManager();
  if (Plumory::VibrationManager* vibration = services != nullptr ? services->vibrationManager() : nullptr)
    vibration->LightImpact(COIN_HAPTIC);
  engine::Trace::event("ally_coin_collected").str("name", name()).str("coin", thrown.name());
  // Destroyed last, since the trace above still reads the coin's name.
  world()->destroy(thrown);
}

void Moskito::Settup(Game::States state) {
  if (!AllyMotion::EndsLevel(state)) return;
  engine::Trace::event("ally_puff").str("name", name()).str("state", Game::StateName(state));
  AllyMotion::Puff(*this);
}

}  // namespace Quorvex
