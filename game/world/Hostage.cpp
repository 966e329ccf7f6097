/*
 * Drives a captive from the state of its captors, which update polls. The first captor becoming
 * active starts the run, the loss of the last one brings the thanks, and a broken
 * DestructibleObjet or a trigger tagged Mutation ends in Lose. start caches the components that
 * the later steps use and moves the run spot under the map; each cached reference is checked
 * before use, so a hostage without an agent or animator skips those parts. Cries for help run on
 * their own chain of delayed callbacks.
 */
#include "game/world/Hostage.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/I18nKeys.h"
#include "game/services/I18nManager.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"
#include "game/world/DestructibleObjet.h"
#include "game/world/Map.h"

namespace Quorvex {

namespace {

constexpr float kArrivalDistance = 1.0f;
constexpr float kTurnDuration = 0.5f;
constexpr float kMinHelpInterval = 4.0f;
constexpr float kMaxHelpInterval = 7.0f;
constexpr float kHelpMaxDistance = 30.0f;
constexpr glm::vec4 kThanksColour{0.0f, 1.0f, 0.0f, 1.0f};

bool playing() {
  const Game* game = QXBehaviour::game();
  return game != nullptr && game->state() == Game::States::Playing;
}

engine::Transform* mapTransform() {
  const Game* game = QXBehaviour::game();
  Map* map = game != nullptr ? game->map() : nullptr;
  return map != nullptr ? &map->transform() : nullptr;
}

}  // namespace

void Hostage::reflect(engine::FieldVisitor& visitor) {
  visitor.field("runSpot", runSpot, "Transform");
  visitor.field("Bubble", Bubble, "GameObject");
  visitor.field("enemies", enemies, "GameObject");
  visitor.field("Mutation", Mutation, "GameObject");
  visitor.field("head", head, "Transform");
}

void Hostage::start() {
  QXBehaviour::start();
  _destructibleObjet = gameObject().getComponent<DestructibleObjet>();
  _animator = gameObject().getComponentInChildren<engine::Animator>(true);
  _navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
  // The agent stays off until StartRunning; RunToSpot takes a disabled agent as a sign that
  // nothing is left to do.
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setEnabled(false);
  if (engine::Transform* spot = runSpot.get()) {
    // A spot placed under the hostage would move along with it and never get nearer, so the map
    // becomes its parent.
    if (engine::Transform* map = mapTransform()) spot->setParent(map);
  }
}

void Hostage::update() {
  if (!_isRunning && runSpot && playing() && CaptorsFightBegun()) StartRunning();
  if (_isRunning) RunToSpot();
  const DestructibleObjet* own = _destructibleObjet.get();
  // The check for Playing keeps a broken hostage from reporting the loss again once the game has
  // left that state.
  if (own != nullptr && own->broken() && playing()) {
    if (engine::GameObject* bubble = Bubble.get()) bubble->setActive(false);
    engine::Trace::event("hostage_hit").str("name", name());
    Lose();
  }
  if (CaptorsGone()) Thank();
}

void Hostage::lateUpdate() {
  engine::Transform* looking = head.get();
  Player* owner = QXBehaviour::player();
  const Character* character = owner != nullptr ? owner->Character() : nullptr;
  if (looking == nullptr || character == nullptr) return;
  const glm::vec3 target = character->transform().position();
  // A head at the target's own position has no direction to look in, so it keeps its rotation.
  if (glm::length(target - looking->position()) > 1e-3f) looking->lookAt(target);
}

// Asks the first captor alone. Its Enemy is looked up through the parents because a placeholder
// ends up beneath its enemy; an empty list or a vanished first captor gives false.
bool Hostage::CaptorsFightBegun() const {
  if (enemies.empty() || !enemies.front()) return false;
  const Enemy* captor = enemies.front()->getComponentInParent<Enemy>();
  return captor != nullptr && captor->isActive;
}

// An empty list counts as gone, so a hostage without captors gives thanks from its first update.
bool Hostage::CaptorsGone() const {
  for (const auto& captor : enemies) {
    if (captor) return false;
  }
  return true;
}

void Hostage::StartRunning() {
  _isRunning = true;
  engine::Trace::event("hostage_run").str("name", name());
  if (engine::Animator* animator = _animator.get()) animator->setTrigger("Run");
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) agent->setEnabled(true);
}

// Runs on every update once the run has begun, so the destination follows a moving spot. At a
// distance of 1.0 the run goes on; at 0.9 the agent is switched off, and the check at the top then
// skips later calls, so the arrival trigger and the turn happen once.
void Hostage::RunToSpot() {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  const engine::Transform* spot = runSpot.get();
  if (agent == nullptr || !agent->enabled() || spot == nullptr) return;
  agent->setDestination(spot->position());
  if (glm::length(spot->position() - transform().position()) >= kArrivalDistance) return;
  agent->setEnabled(false);
  engine::Trace::event("hostage_arrived").str("name", name());
  if (engine::Animator* animator = _animator.get()) animator->setTrigger("Free");
  if (auto* tweens = world()->findSystem<engine::TweenManager>())
    tweens->localRotateTo(transform(), spot->localRotation(), kTurnDuration);
}

void Hostage::Thank() {
  if (!_thanked) engine::Trace::event("hostage_freed").str("name", name());
  _thanked = true;
  if (engine::GameObject* bubble = Bubble.get()) {
    if (auto* text = bubble->getComponentInChildren<engine::Text>(true)) {
      Plumory::QXManager* services = qxManager();
      Plumory::I18nManager* i18n = services != nullptr ? services->i18nManager() : nullptr;
      text->text = i18n != nullptr ? i18n->GetString(Plumory::I18nKeys::THANKS)
                                   : std::string(Plumory::I18nKeys::THANKS);
      text->color = kThanksColour;
    }
  }
  if (engine::Animator* animator = _animator.get()) animator->setTrigger("Free");
}

void Hostage::onTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Mutation") || !playing()) return;
  engine::Trace::event("hostage_mutated").str("name", name()).str("by", other.gameObject().name());
  if (engine::GameObject* mutated = Mutation.get()) {
    mutated->setActive(true);
    // A mutated form that sat under the hostage would be destroyed with it below.
    mutated->transform().setParent(mapTransform());
  }
  Lose();
  world()->destroy(gameObject());
}

void Hostage::Lose() {
  engine::Trace::event("hostage_lose").str("name", name());
  if (Game* game = QXBehaviour::game()) game->setState(Game::States::Lose);
}

void Hostage::AskForHelp() {
  engine::Random& random = world()->random();
  if (Plumory::QXManager* services = qxManager()) {
    if (Plumory::SoundManager* sound = services->soundManager())
      sound->PlayEffect(Plumory::SoundNames::HOSTAGE_HELP, 1.0f, random.range(0.8f, 1.2f), &transform(),
                        kHelpMaxDistance, false, std::to_string(gameObject().instanceId()), 0.03f);
  }
  engine::Trace::event("hostage_help").str("name", name());
  // Each call queues the next one, so a single first call keeps the cries going.
  InvokeCallback(random.range(kMinHelpInterval, kMaxHelpInterval), [this] { AskForHelp(); });
}

const engine::OperationTable& Hostage::operations() const {
  // Built on first use and shared by all hostages. It extends the base operations with AskForHelp
  // under its name; nothing in this class makes the first call.
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Hostage>(QXBehaviour::operations())
          .add("AskForHelp", &Hostage::AskForHelp)
          .build();
  return table;
}

}  // namespace Quorvex
