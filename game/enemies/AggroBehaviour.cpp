/*
 * Picks a walking target and hands its position of the moment to the AgentController. update
 * decides when to choose, Aggro without arguments decides by `focus`, and the overload with a
 * transform records the target, restarts the timer and sends the agent. An empty target forces a
 * choice under either focus, while the timer brings one only under Enemies. SetFocus changes the
 * focus, chooses at once and can schedule its own reversal.
 */
#include "game/enemies/AggroBehaviour.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"

namespace Quorvex {

namespace {

// Indexed by the value of Focus, so the order must match the enum. The same names describe the
// `focus` field to the visitor.
constexpr std::array<std::string_view, 2> kFocusNames{"Player", "Enemies"};

std::string_view FocusName(AggroBehaviour::Focus focus) {
  return kFocusNames[static_cast<std::size_t>(focus)];
}

}  // namespace

void AggroBehaviour::reflect(engine::FieldVisitor& visitor) {
  visitor.field("focus", focus, kFocusNames);
  visitor.field("suicideAtEnd", suicideAtEnd);
}

void AggroBehaviour::awake() {
  QXBehaviour::awake();
  _enemy = gameObject().getComponent<Enemy>();
}

void AggroBehaviour::start() {
  QXBehaviour::start();
  if (_enemy.get() == nullptr) _enemy = gameObject().getComponent<Enemy>();
}

Enemy* AggroBehaviour::enemy() const {
  return _enemy.get();
}

AgentController* AggroBehaviour::agentController() const {
  return gameObject().getComponent<AgentController>();
}

void AggroBehaviour::update() {
  const Game* g = game();
  const Enemy* own = enemy();
  if (g == nullptr || g->state() != Game::States::Playing || own == nullptr || !own->isActive ||
      !own->isAlive)
    return;
  // An agent focused on the player that still has its target makes no new choice here, even with
  // the timer run out.
  if ((_timerAggro <= 0.0f && focus == Focus::Enemies) || _target.get() == nullptr) {
    // Set here as well because a choice that ends in the thanks does not reach the overload that
    // restarts the timer.
    _timerAggro = AGGRO_RATE;
    Aggro();
  } else if (_timerAggro > 0.0f) {
    _timerAggro -= time().deltaTime();
  }
}

void AggroBehaviour::Aggro() {
  if (focus == Focus::Enemies) {
    AggroClosestEnemy();
    return;
  }
  if (Enemy* own = enemy()) {
    // Turning to the player switches the charm effect off, so the scheduled return of the focus in
    // SetFocus also clears it.
    if (engine::GameObject* charm = own->fxCharm.get()) charm->setActive(false);
  }
  const Player* ninja = player();
  if (Character* character = ninja != nullptr ? ninja->Character() : nullptr)
    Aggro(character->transform(), false);
}

void AggroBehaviour::Aggro(engine::Transform& target, bool resetSpeed) {
  _target = &target;
  _timerAggro = AGGRO_RATE;
  // A new target rearms the thanks, which can then be given again when the enemies next run out.
  _thanking = false;
  engine::Trace::event("aggro")
      .str("name", name())
      .str("target", target.gameObject().name())
      .str("focus", FocusName(focus))
      .integer("resetSpeed", resetSpeed ? 1 : 0);
  if (AgentController* agent = agentController()) agent->GoTo(target.position(), resetSpeed);
}

void AggroBehaviour::AggroClosestEnemy() {
  const Game* g = game();
  const Map* map = g != nullptr ? g->map() : nullptr;
  // Without a map there is no closest enemy, and the choice goes on to AggroSelf.
  Enemy* closest =
      map != nullptr ? map->GetClosestAliveEnemy(transform().position(), false, enemy()) : nullptr;
  if (closest != nullptr) {
    Aggro(closest->transform(), false);
    return;
  }
  AggroSelf();
}

void AggroBehaviour::AggroSelf() {
  if (suicideAtEnd) {
    engine::Trace::event("aggro_self").str("name", name()).str("end", "suicide");
    // Its own transform counts as a target, so the next choice waits for the timer instead of
    // coming on the next frame.
    Aggro(transform(), false);
    return;
  }
  // With no target left the choice runs every frame: the thanks are given once.
  if (_thanking) return;
  _thanking = true;
  engine::Trace::event("aggro_self").str("name", name()).str("end", "thanks");
  thankPlayer();
}

void AggroBehaviour::thankPlayer() {
  const Player* ninja = player();
  const Character* character = ninja != nullptr ? ninja->Character() : nullptr;
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  if (character != nullptr && tweens != nullptr) {
    const glm::vec3 at = transform().position();
    glm::vec3 toward = character->transform().position() - at;
    // Without the height difference the turn stays level. The length test then keeps normalize
    // from dividing by zero when both stand on one spot.
    toward.y = 0.0f;
    if (glm::length(toward) > 1e-6f) {
      const glm::quat heading = glm::quatLookAtLH(glm::normalize(toward), glm::vec3(0.0f, 1.0f, 0.0f));
      tweens->rotateTo(transform(), heading, THANKS_TURN_TIME).ease(engine::Ease::Linear);
    }
  }
  if (auto* animator = gameObject().getComponent<engine::Animator>()) animator->setBool("Thanks", true);
  // The negative duration schedules no restore. The animation speed is left out because a ratio to
  // speed 0 would be 0 and freeze the thanks.
  if (AgentController* agent = agentController()) agent->SetSpeed(0.0f, -1.0f, false);
}

void AggroBehaviour::SetFocus(Focus newFocus, float duration) {
  const Focus previous = focus;
  focus = newFocus;
  engine::Trace::event("aggro_focus")
      .str("name", name())
      .str("focus", FocusName(newFocus))
      .str("previous", FocusName(previous))
      .num("duration", duration);
  Aggro();
  // The reversal passes a duration of 0 and so schedules nothing further.
  if (duration > 0.0f) InvokeCallback(duration, [this, previous] { SetFocus(previous, 0.0f); });
}

}  // namespace Quorvex
